#pragma once
#include <sys/types.h>

#include <string>

class TDevModel;

// The seam for ioctl-driven devices. On the unit these are the system calls
// on the device node; on the host the node must exist under the board root
// and the model registered for its path answers. Paths are the unit's.
class TDevFile {
public:
    static int Open(const char* unitPath, int flags);
    static int Ioctl(int fd, unsigned long request, void* arg);
    static ssize_t Read(int fd, void* buf, size_t n);
    static ssize_t Write(int fd, const void* buf, size_t n);
    static int Close(int fd);

    // Host: the model that answers for a device path (the model is not owned).
    static void Register(const std::string& unitPath, TDevModel* model);
    static void Unregister(const std::string& unitPath);
    static TDevModel* Find(const std::string& unitPath);
};
