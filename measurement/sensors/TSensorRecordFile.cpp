/*
 * Serves one file-log record through fLogG, either in raw parts or as a body whose header was
 * checked first.
 */
#include "TSensorRecordFile.h"

#include "Crc.h"
#include "TLeBytes.h"

bool TSensorRecordFile::Read(TFileLog::FileLogRecTypeT type, u32 limit, u32 position, u32 offset, u16 len,
                             u8* buf) {
    // The 64-bit sum keeps a huge offset from wrapping round to below the limit.
    if (buf == nullptr || static_cast<u64>(offset) + len > limit) return false;
    // The type check below needs header byte 6, so a part from offset 0 must hold the whole
    // header.
    if (offset == 0 && len < TFileLog::kHeaderSize) return false;
    if (!fLogG.ReadRecord(type, position, offset, len, buf)) return false;
    return offset != 0 || buf[6] == type;
}

u8 TSensorRecordFile::LastInfo(TFileLog::FileLogRecTypeT type, u16 bodyLength, u32 position, void* buf, u16 len) {
    if (buf == nullptr) return 0;
    u8 header[TFileLog::kHeaderSize];
    if (!fLogG.ReadRecord(type, position, 0, sizeof header, header)) return 0;
    if (Crc(0xFFFF, header, 12) != TLeBytes::GetU16(header + 12) || header[6] != type ||
        TLeBytes::GetU16(header + 8) != bodyLength) {
        return 0;
    }
    return fLogG.ReadRecord(type, position, TFileLog::kHeaderSize, len, static_cast<u8*>(buf)) ? 1 : 0;
}
