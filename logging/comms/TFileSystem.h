#pragma once
#include "TDataDef.h"
#include "TFileInterface.h"
#include "Types.h"

// The registry in front of the transfer files: maps a file number to its
// object, hands out handles, keeps up to eight files open, closes those a
// link has left idle, and runs the start-up and upkeep of every file object.
// All static; the table has its own lock, each object guards its own data.
class TFileSystem {
public:
    static constexpr u8 kMaxOpenFiles = 8;
    static constexpr u16 kIdleSecs = 180;
    static constexpr u8 kNoEntry = 255;

    enum FileStateT : u32 { FILE_OPEN_READ = 0, FILE_OPEN_WRITE = 1, FILE_FREE = 2 };

    struct OpenFileStruct {
        u8 handle;        // 0: no handle
        u32 state;        // FileStateT
        u32 fileNum;      // FileNumT
        u16 idleTime;     // seconds left before the idle close
        u32 port;         // SlavePortT of the opener
    };

    static void Reset();
    // A handle, 0 on refusal.
    static u8 OpenReadFile(FileNumT file, SlavePortT port);
    // The next OpenReadFile's work done ahead in pieces of about `bytes`
    // (TFileInterface::PrepareRead); true once the open is short, or when
    // nothing can be done ahead (the port holds a file).
    static bool PrepareReadFile(FileNumT file, SlavePortT port, u32 bytes, bool fresh);
    static u8 OpenWriteFile(FileNumT file, SlavePortT port, u32 words);
    static void CloseFile(u8 handle, SlavePortT port, char force);
    static u32 GetFileSize(u8 handle);
    static bool ReadFromFile(u8 handle, u32 byteOffset, u16 byteCount, u8* dst);
    static bool WriteToFile(u8 handle, u32 wordOffset, u16 wordCount, u8* src);
    static void Update();
    static void ForceCloseFilesForModbusMaster();
    static u8 FindFileInterface(u8 handle);
    // True while the handle names an open entry of that port and file; a
    // handle closed by the idle time-out or a forced close may be reused.
    static bool IsHeld(u8 handle, SlavePortT port, u32 fileNum);
    static void InitStringTable(char force);
    static bool EraseFile(u16 fileNum);

private:
    static TFileInterface* Object(u32 fileNum);
    static TFileInterface* Prepare(u32 fileNum, SlavePortT port);
    static void CloseEntry(OpenFileStruct& entry, char force);
    static u8 Fill(FileNumT file, SlavePortT port, FileStateT state, u32 index);
    static u32 FreeEntry();

    static OpenFileStruct m_files[kMaxOpenFiles];
    static u8 m_handle;
    static u32 m_lastUpdate;
    static u8 m_updateStarted;
};
