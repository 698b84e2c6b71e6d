/*
 * Keeps one file transfer per slave port and turns the port's commands into TFileSystem calls. A
 * master sets the file number, size and mode while the control state is CTRL_CLOSED, opens for one
 * direction, reads or writes, and closes before the next transfer. The arrays share the port as
 * index, and the control state decides which calls are accepted. TFileSystem can close a handle on
 * its own, so each use of a stored handle first asks whether the port still holds it.
 */
#include "TFileTransfer.h"

#include "TFileSystem.h"

u8 TFileTransfer::m_FileHandle[SLAVE_PORT_COUNT] = {};
u16 TFileTransfer::m_FileCtrlSetting[SLAVE_PORT_COUNT] = {};
u32 TFileTransfer::m_FileSizeSetting[SLAVE_PORT_COUNT] = {};
u16 TFileTransfer::m_FileNumSetting[SLAVE_PORT_COUNT] = {};
u16 TFileTransfer::m_FileReadWriteState[SLAVE_PORT_COUNT] = {};
u32 TFileTransfer::m_FileTxfrMode[SLAVE_PORT_COUNT] = {kDefaultTxfrMode, kDefaultTxfrMode, kDefaultTxfrMode};

std::mutex TFileTransfer::m_portLock[SLAVE_PORT_COUNT];
std::atomic<bool> TFileTransfer::m_reserved[SLAVE_PORT_COUNT] = {};

TFileTransfer::TFileTransfer() { Init(); }

// A port out of range gets the USB port's mutex, so the reference is valid for any argument. The
// transfer methods below do not take this lock themselves.
std::mutex& TFileTransfer::PortLock(SlavePortT port) { return m_portLock[IsPort(port) ? port : SLAVE_PORT_USB]; }

void TFileTransfer::Reserve(SlavePortT port, bool on) {
    if (IsPort(port)) m_reserved[port].store(on);
}

bool TFileTransfer::IsReserved(SlavePortT port) { return IsPort(port) && m_reserved[port].load(); }

void TFileTransfer::Init() {
    for (u32 p = 0; p < SLAVE_PORT_COUNT; ++p) {
        m_FileHandle[p] = 0;
        m_FileCtrlSetting[p] = CTRL_CLOSED;
        m_FileSizeSetting[p] = 0;
        m_FileNumSetting[p] = 0;
        m_FileReadWriteState[p] = DIR_NONE;
        m_FileTxfrMode[p] = kDefaultTxfrMode;
    }
}

// The caller has already checked the port, which indexes the arrays here without a test.
u8 TFileTransfer::Open(SlavePortT port, DirectionT dir) {
    // An open (or refused, or locked) transfer must be closed first; asking
    // again for the same direction is no error.
    if (m_FileCtrlSetting[port] != CTRL_CLOSED) return m_FileReadWriteState[port] == dir ? RES_OK : RES_REFUSED;
    const auto file = static_cast<FileNumT>(m_FileNumSetting[port]);
    const u8 handle = dir == DIR_READ ? TFileSystem::OpenReadFile(file, port)
                                      : TFileSystem::OpenWriteFile(file, port, m_FileSizeSetting[port]);
    // A refusal by the file system still returns RES_OK, since the command itself was carried out.
    // The master learns of it from CTRL_REFUSED and must close before it can try again.
    if (handle == 0) {
        m_FileCtrlSetting[port] = CTRL_REFUSED;
        return RES_OK;
    }
    m_FileHandle[port] = handle;
    // Replaces whatever size was set before, so that CheckAccess limits reads to the length of the
    // opened file, in words.
    if (dir == DIR_READ) m_FileSizeSetting[port] = TFileSystem::GetFileSize(handle);
    m_FileReadWriteState[port] = dir;
    m_FileCtrlSetting[port] = CTRL_OPEN;
    return RES_OK;
}

u8 TFileTransfer::PutFileCtrlSetting(SlavePortT port, u32 command) {
    if (!IsPort(port)) return RES_REFUSED;
    switch (command) {
        case CMD_CLOSE:
            // A handle the file system closed on its own (idle or forced) may
            // name another port's file by now: close only what this port holds.
            if (m_FileHandle[port] != 0 && TFileSystem::IsHeld(m_FileHandle[port], port, m_FileNumSetting[port])) {
                TFileSystem::CloseFile(m_FileHandle[port], port, 0);
            }
            // Done even when nothing was held, so a close also leads out of CTRL_REFUSED and
            // CTRL_LOCKED.
            m_FileHandle[port] = 0;
            m_FileCtrlSetting[port] = CTRL_CLOSED;
            return RES_OK;
        case CMD_OPEN_READ:
            return Open(port, DIR_READ);
        case CMD_OPEN_WRITE:
            return Open(port, DIR_WRITE);
        // Allowed in any state. An open file keeps its handle but CheckAccess turns its reads and
        // writes away, and a later CMD_CLOSE still releases it.
        case CMD_LOCK:
            m_FileCtrlSetting[port] = CTRL_LOCKED;
            return RES_OK;
        default:
            return RES_REFUSED;
    }
}

bool TFileTransfer::PrepareRead(SlavePortT port, u32 bytes, bool fresh) {
    // Returns true when there is nothing to prepare, so a caller that repeats the call until it is
    // true comes to an end.
    if (!IsPort(port) || m_FileCtrlSetting[port] != CTRL_CLOSED) return true;
    return TFileSystem::PrepareReadFile(static_cast<FileNumT>(m_FileNumSetting[port]), port, bytes, fresh);
}

u16 TFileTransfer::GetFileCtrlSetting(SlavePortT port) { return IsPort(port) ? m_FileCtrlSetting[port] : 0; }

u8 TFileTransfer::PutFileNumSetting(SlavePortT port, u32 fileNum) {
    // The limit comes before the narrowing to 16 bits, where 65536 would turn into file 0. A
    // number that names no file is accepted here and refused at the open.
    if (!IsPort(port) || m_FileCtrlSetting[port] != CTRL_CLOSED || fileNum > 0xFFFF) return RES_REFUSED;
    m_FileNumSetting[port] = static_cast<u16>(fileNum);
    return RES_OK;
}

u16 TFileTransfer::GetFileNumSetting(SlavePortT port) { return IsPort(port) ? m_FileNumSetting[port] : 0; }

u8 TFileTransfer::PutFileSizeSetting(SlavePortT port, u32 words) {
    // The size must not change during a transfer, because CheckAccess measures every access
    // against it.
    if (!IsPort(port) || m_FileCtrlSetting[port] != CTRL_CLOSED) return RES_REFUSED;
    m_FileSizeSetting[port] = words;
    return RES_OK;
}

u32 TFileTransfer::GetFileSizeSetting(SlavePortT port) { return IsPort(port) ? m_FileSizeSetting[port] : 0; }

u8 TFileTransfer::PutFileTxfrMode(SlavePortT port, u32 mode) {
    if (!IsPort(port) || m_FileCtrlSetting[port] != CTRL_CLOSED || mode > 1) return RES_REFUSED;
    m_FileTxfrMode[port] = mode;
    return RES_OK;
}

u32 TFileTransfer::GetFileTxfrMode(SlavePortT port) { return IsPort(port) ? m_FileTxfrMode[port] : kDefaultTxfrMode; }

u8 TFileTransfer::CheckAccess(SlavePortT port, u32 fileNum, DirectionT dir, u32 byteOffset, u32 byteCount) {
    // The port is tested first because the other conditions use it as an index.
    if (!IsPort(port) || m_FileCtrlSetting[port] != CTRL_OPEN || m_FileNumSetting[port] != fileNum ||
        m_FileReadWriteState[port] != dir) {
        return RES_NOT_OPEN;
    }
    // In bytes, so the last word of an odd view reads and one byte more does not.
    const u64 end = static_cast<u64>(byteOffset) + byteCount;
    // With a size of 5 words the limit is 10 bytes: offset 8 with 2 bytes passes, with 3 bytes it
    // gives RES_RANGE. The sum has 64 bits because offset 0xFFFFFFFE plus 4 would wrap to 2 in 32
    // bits and pass.
    if (end > 2ull * m_FileSizeSetting[port]) return RES_RANGE;
    return RES_OK;
}

u8 TFileTransfer::ReadFile(SlavePortT port, u32 fileNum, u32 byteOffset, u32 byteCount, u8* dst) {
    const u8 code = CheckAccess(port, fileNum, DIR_READ, byteOffset, byteCount);
    if (code != RES_OK) return code;
    // After an idle or forced close the control state here still says CTRL_OPEN, so the handle is
    // checked as well. Reads then fail until the master closes and opens again. The count limit
    // protects the cast to u16 below.
    if (byteCount > 0xFFFF || !TFileSystem::IsHeld(m_FileHandle[port], port, fileNum)) return RES_READ_FAILED;
    // An empty read ends before the file system and so does not renew the file's idle time.
    if (byteCount == 0) return RES_OK;
    return TFileSystem::ReadFromFile(m_FileHandle[port], byteOffset, static_cast<u16>(byteCount), dst)
               ? RES_OK
               : RES_READ_FAILED;
}

u8 TFileTransfer::WriteFile(SlavePortT port, u32 fileNum, u32 byteOffset, u32 byteCount, const u8* src) {
    const u8 code = CheckAccess(port, fileNum, DIR_WRITE, byteOffset, byteCount);
    if (code != RES_OK) return code;
    // The file system writes whole words, so odd offsets and counts are refused instead of
    // rounded. Offset 6 with 4 bytes becomes word offset 3 with 2 words, and one call carries at
    // most 65535 words.
    if ((byteOffset % 2) != 0 || (byteCount % 2) != 0 || byteCount / 2 > 0xFFFF ||
        !TFileSystem::IsHeld(m_FileHandle[port], port, fileNum)) {
        return RES_WRITE_FAILED;
    }
    if (byteCount == 0) return RES_OK;
    // The objects take a writable pointer but only read the data.
    return TFileSystem::WriteToFile(m_FileHandle[port], byteOffset / 2, static_cast<u16>(byteCount / 2),
                                    const_cast<u8*>(src))
               ? RES_OK
               : RES_WRITE_FAILED;
}
