#pragma once
#include <cstdio>

#include "StdString.h"
#include "Types.h"

// A thin wrapper of a standard I/O stream that remembers the path and mode
// it was opened with and whether its last operation succeeded. Paths are
// the unit's; on the host board they resolve under the board root. No
// buffering and no lock of its own.
class FileHandler {
public:
    FileHandler();
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    // A mode with a character outside "abrw+" leaves the previous mode in use.
    bool Open(const StdString& path, const StdString& mode);
    bool DescriptorOpen(unsigned long fd, const StdString& mode);
    bool Reopen();
    bool Close();
    bool Read(void* buf, unsigned size, unsigned n);
    bool Write(const void* buf, unsigned size, unsigned n);
    // The offset is taken as a 32-bit value.
    bool Seek(long long offset, long whence);
    s64 Tell();
    void Rewind();
    bool Flush();
    // Flushes the stream and then the file's data to the medium.
    bool SyncData();
    void ClearError();
    bool GetPos();
    int GetFileDescriptor();

    bool IsOpen() const;
    bool IsEndOfFile() const;
    bool IsError() const;
    bool IsValid() const;
    bool IsValidMode(const StdString& mode);
    bool Exists();
    bool Exists(const StdString& path);

    static bool Stat(const char* path);
    static bool Mkdir(const char* path);
    static bool Remove(const char* path);
    // Replaces to by from in one step (both in the same folder).
    static bool Rename(const char* from, const char* to);
    // Flushes the folder's entries (a rename or creation in it) to the medium.
    static bool SyncFolderOf(const char* path);
    // Process-wide.
    static bool Chdir(const char* path);

private:
    bool SetStatus(bool ok);

    FILE* m_stream;
    StdString m_path;
    StdString m_mode;
    u8 m_status;
    fpos_t m_pos;
};
