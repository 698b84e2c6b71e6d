/*
 * Sends device calls either to the system calls or, on the host, to a model in this process.
 * Register ties a path to a model, Open looks the path up and hands out a handle, and later calls
 * find the model again by that handle. One mutex guards both maps and is released before a model
 * is called, so a slow model does not hold up other devices.
 */
#include "TDevFile.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "TBoard.h"
#include "TDevModel.h"

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, TDevModel*> models;
    // Entries outlive an Unregister of the path, so a model must stay alive until its last handle
    // is closed.
    std::map<int, TDevModel*> open;
    int nextHandle = 1 << 20;  // far above the real descriptors
};

// Never destroyed, as the models: global instances close devices at exit.
Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

TDevModel* ModelOf(int fd) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    const auto it = r.open.find(fd);
    return it == r.open.end() ? nullptr : it->second;
}

}  // namespace

void TDevFile::Register(const std::string& unitPath, TDevModel* model) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.models[unitPath] = model;
}

void TDevFile::Unregister(const std::string& unitPath) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.models.erase(unitPath);
}

TDevModel* TDevFile::Find(const std::string& unitPath) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    const auto it = r.models.find(unitPath);
    return it == r.models.end() ? nullptr : it->second;
}

int TDevFile::Open(const char* unitPath, int flags) {
    if (!TBoard::IsHost()) {
        return ::open(unitPath, flags);
    }
    // The node must exist as well as the model: a missing node gives ENOENT, a node without a
    // model ENODEV.
    if (access(TBoard::Path(unitPath).c_str(), F_OK) != 0) {
        errno = ENOENT;
        return -1;
    }
    Registry& r = registry();
    TDevModel* model;
    int handle;
    {
        std::lock_guard<std::mutex> g(r.lock);
        const auto it = r.models.find(unitPath);
        if (it == r.models.end()) {
            errno = ENODEV;
            return -1;
        }
        model = it->second;
        // Handles count up from 1048576 and are not reused after Close, so a stale one finds no
        // model and gets EBADF.
        handle = r.nextHandle++;
        // Entered before the model's Open runs, so the handle already resolves there; a refusal
        // takes it out again.
        r.open[handle] = model;
    }
    if (!model->Open(handle, flags)) {
        std::lock_guard<std::mutex> g(r.lock);
        r.open.erase(handle);
        if (errno == 0) errno = ENODEV;
        return -1;
    }
    return handle;
}

int TDevFile::Ioctl(int fd, unsigned long request, void* arg) {
    if (!TBoard::IsHost()) {
        return ::ioctl(fd, request, arg);
    }
    TDevModel* m = ModelOf(fd);
    if (m == nullptr) {
        errno = EBADF;
        return -1;
    }
    return m->Ioctl(fd, request, arg);
}

ssize_t TDevFile::Read(int fd, void* buf, size_t n) {
    if (!TBoard::IsHost()) {
        return ::read(fd, buf, n);
    }
    TDevModel* m = ModelOf(fd);
    if (m == nullptr) {
        errno = EBADF;
        return -1;
    }
    return m->Read(fd, buf, n);
}

ssize_t TDevFile::Write(int fd, const void* buf, size_t n) {
    if (!TBoard::IsHost()) {
        return ::write(fd, buf, n);
    }
    TDevModel* m = ModelOf(fd);
    if (m == nullptr) {
        errno = EBADF;
        return -1;
    }
    return m->Write(fd, buf, n);
}

int TDevFile::Close(int fd) {
    if (!TBoard::IsHost()) {
        return ::close(fd);
    }
    TDevModel* m;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        const auto it = r.open.find(fd);
        if (it == r.open.end()) {
            errno = EBADF;
            return -1;
        }
        m = it->second;
        // The entry goes before the model is told, so of two closes of one handle only one reaches
        // the model.
        r.open.erase(it);
    }
    m->Close(fd);
    return 0;
}
