#pragma once
#include <atomic>
#include <mutex>

#include "TFileInterface.h"
#include "Types.h"

// The file-transfer registers of the three slave ports: file number, size,
// control and transfer mode, and the handle each port holds in the transfer
// file system. All static; each port's entries are used by that port's
// link thread (port 1 also by the USB drive export and import).
class TFileTransfer {
public:
    // Control register values.
    enum FileCtrlT : u16 { CTRL_CLOSED = 0, CTRL_OPEN = 3, CTRL_REFUSED = 4, CTRL_LOCKED = 11 };
    // Control commands.
    enum FileCmdT : u16 { CMD_CLOSE = 0, CMD_OPEN_READ = 1, CMD_OPEN_WRITE = 2, CMD_LOCK = 10 };
    enum DirectionT : u16 { DIR_NONE = 0, DIR_READ = 1, DIR_WRITE = 2 };
    // Result codes; the slave answers the non-zero ones as exception codes.
    enum ResultT : u8 {
        RES_OK = 0,
        RES_RANGE = 2,
        RES_REFUSED = 3,
        RES_NOT_OPEN = 9,
        RES_READ_FAILED = 10,
        RES_WRITE_FAILED = 11,
    };
    static constexpr u32 kDefaultTxfrMode = 1;

    TFileTransfer();
    // Every port back to its start values (start-up, tests).
    static void Init();

    static u8 PutFileCtrlSetting(SlavePortT port, u32 command);
    static u16 GetFileCtrlSetting(SlavePortT port);
    static u8 PutFileNumSetting(SlavePortT port, u32 fileNum);
    static u16 GetFileNumSetting(SlavePortT port);
    static u8 PutFileSizeSetting(SlavePortT port, u32 words);
    static u32 GetFileSizeSetting(SlavePortT port);
    static u8 PutFileTxfrMode(SlavePortT port, u32 mode);
    // With the port closed: the open for read of the file set in the file
    // number register prepared, a piece of about `bytes` a call
    // (TFileSystem::PrepareReadFile); true once CMD_OPEN_READ is short.
    static bool PrepareRead(SlavePortT port, u32 bytes, bool fresh);
    static u32 GetFileTxfrMode(SlavePortT port);

    // Offsets and counts in bytes, checked against twice the size in words.
    // A write must start and end on a word: the file objects take words.
    static u8 ReadFile(SlavePortT port, u32 fileNum, u32 byteOffset, u32 byteCount, u8* dst);
    static u8 WriteFile(SlavePortT port, u32 fileNum, u32 byteOffset, u32 byteCount, const u8* src);

    // Each request of a port's link and each step of a drive operation on
    // that port runs under the port's lock, so the two never interleave.
    static std::mutex& PortLock(SlavePortT port);
    // While a drive operation owns a port, a master may read its registers
    // but not change them or move file data.
    static void Reserve(SlavePortT port, bool on);
    static bool IsReserved(SlavePortT port);

private:
    static bool IsPort(SlavePortT port) { return port < SLAVE_PORT_COUNT; }
    static u8 Open(SlavePortT port, DirectionT dir);
    static u8 CheckAccess(SlavePortT port, u32 fileNum, DirectionT dir, u32 byteOffset, u32 byteCount);

    static u8 m_FileHandle[SLAVE_PORT_COUNT];
    static u16 m_FileCtrlSetting[SLAVE_PORT_COUNT];
    static u32 m_FileSizeSetting[SLAVE_PORT_COUNT];
    static u16 m_FileNumSetting[SLAVE_PORT_COUNT];
    static u16 m_FileReadWriteState[SLAVE_PORT_COUNT];
    static u32 m_FileTxfrMode[SLAVE_PORT_COUNT];
    static std::mutex m_portLock[SLAVE_PORT_COUNT];
    static std::atomic<bool> m_reserved[SLAVE_PORT_COUNT];
};
