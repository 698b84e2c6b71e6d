/*
 * Wraps one C stream: Open or DescriptorOpen sets m_stream, reads, writes and seeks go through it,
 * and Close or the destructor gives it back. SetStatus records outcomes in m_status, which IsValid
 * reports later, so a call made in between, even Exists or IsValidMode, replaces the earlier
 * result. Paths go through TBoard::Path just before the system call, while m_path keeps the unit's
 * spelling. The static helpers work on paths alone and leave no status.
 */
#include "FileHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TBoard.h"

// The status starts at 1, so IsValid is true before the first operation even though IsOpen is
// false.
FileHandler::FileHandler() : m_stream(nullptr), m_status(1), m_pos() {}

FileHandler::~FileHandler() { Close(); }

bool FileHandler::SetStatus(bool ok) {
    m_status = ok ? 1 : 0;
    return ok;
}

bool FileHandler::IsValidMode(const StdString& mode) {
    for (char c : mode) {
        if (c != 'a' && c != 'b' && c != 'r' && c != 'w' && c != '+') return SetStatus(false);
    }
    return SetStatus(true);
}

bool FileHandler::Open(const StdString& path, const StdString& mode) {
    if (IsValidMode(mode)) m_mode = mode;
    m_path = path;
    // A stream still open would be lost: close it first.
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_stream = std::fopen(TBoard::Path(m_path).c_str(), m_mode.c_str());
    return SetStatus(m_stream != nullptr);
}

// Only Open sets m_path, so without an earlier Open the existence test fails. After success the
// stream owns fd and fclose closes it; mode is not kept, so Reopen still uses m_mode.
bool FileHandler::DescriptorOpen(unsigned long fd, const StdString& mode) {
    if (!Exists(m_path)) return SetStatus(false);
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_stream = fdopen(static_cast<int>(fd), mode.c_str());
    return SetStatus(m_stream != nullptr);
}

bool FileHandler::Reopen() {
    const std::string p = TBoard::Path(m_path);
    if (m_stream != nullptr) {
        // freopen closes the old stream even when it fails, so taking its null result keeps
        // m_stream from dangling.
        m_stream = std::freopen(p.c_str(), m_mode.c_str(), m_stream);
    } else {
        m_stream = std::fopen(p.c_str(), m_mode.c_str());
    }
    return SetStatus(m_stream != nullptr);
}

bool FileHandler::Close() {
    bool ok = true;
    if (m_stream != nullptr) {
        // fclose writes out what is still buffered, so false can mean a lost write; the pointer is
        // dropped either way.
        ok = std::fclose(m_stream) == 0;
        m_stream = nullptr;
    }
    return SetStatus(ok);
}

bool FileHandler::Read(void* buf, unsigned size, unsigned n) {
    if (m_stream == nullptr) return SetStatus(false);
    // A short read fails: 10 items asked with 7 left gives false, though those 7 are already in
    // buf.
    return SetStatus(std::fread(buf, size, n, m_stream) == n);
}

bool FileHandler::Write(const void* buf, unsigned size, unsigned n) {
    if (m_stream == nullptr) return SetStatus(false);
    return SetStatus(std::fwrite(buf, size, n, m_stream) == n);
}

bool FileHandler::Seek(long long offset, long whence) {
    if (m_stream == nullptr) return false;
    return SetStatus(std::fseek(m_stream, static_cast<s32>(offset), static_cast<int>(whence)) == 0);
}

s64 FileHandler::Tell() { return m_stream == nullptr ? -1 : static_cast<s64>(ftello(m_stream)); }

void FileHandler::Rewind() {
    if (m_stream != nullptr) std::rewind(m_stream);
}

bool FileHandler::Flush() { return SetStatus(m_stream != nullptr && std::fflush(m_stream) == 0); }

bool FileHandler::SyncData() {
    return SetStatus(m_stream != nullptr && std::fflush(m_stream) == 0 && fsync(fileno(m_stream)) == 0);
}

void FileHandler::ClearError() {
    if (m_stream != nullptr) std::clearerr(m_stream);
}

bool FileHandler::GetPos() { return SetStatus(m_stream != nullptr && std::fgetpos(m_stream, &m_pos) == 0); }

int FileHandler::GetFileDescriptor() {
    const int fd = m_stream == nullptr ? -1 : fileno(m_stream);
    SetStatus(fd >= 0);
    return fd;
}

bool FileHandler::IsOpen() const { return m_stream != nullptr; }

bool FileHandler::IsEndOfFile() const { return m_stream != nullptr && std::feof(m_stream) != 0; }

bool FileHandler::IsError() const { return m_stream != nullptr && std::ferror(m_stream) != 0; }

bool FileHandler::IsValid() const { return m_status != 0; }

bool FileHandler::Exists() { return Exists(m_path); }

bool FileHandler::Exists(const StdString& path) {
    return SetStatus(!path.empty() && access(TBoard::Path(path).c_str(), F_OK) == 0);
}

bool FileHandler::Stat(const char* path) {
    struct stat st;
    if (path == nullptr || stat(TBoard::Path(path).c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) || S_ISREG(st.st_mode);
}

bool FileHandler::Mkdir(const char* path) { return path != nullptr && mkdir(TBoard::Path(path).c_str(), 0775) == 0; }

bool FileHandler::Remove(const char* path) { return path != nullptr && std::remove(TBoard::Path(path).c_str()) == 0; }

bool FileHandler::Chdir(const char* path) { return path != nullptr && chdir(TBoard::Path(path).c_str()) == 0; }

bool FileHandler::Rename(const char* from, const char* to) {
    return from != nullptr && to != nullptr &&
           std::rename(TBoard::Path(from).c_str(), TBoard::Path(to).c_str()) == 0;
}

bool FileHandler::SyncFolderOf(const char* path) {
    if (path == nullptr) return false;
    std::string folder = TBoard::Path(path);
    const std::string::size_type slash = folder.rfind('/');
    // "/a/b" gives "/a"; "/a" has its slash at 0 and gives "/"; a bare "a" gives ".".
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash == 0 ? 1 : slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    // close stands first so that the descriptor is released even when fsync failed.
    return close(fd) == 0 && ok;
}
