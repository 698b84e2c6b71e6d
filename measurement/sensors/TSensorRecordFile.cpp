#include "TSensorRecordFile.h"

#include "Crc.h"
#include "QAssert.h"
#include "TLeBytes.h"

namespace {
constexpr const char* kModule = "'TSensorRecordFile'";
constexpr u32 kTypeOffset = 6;
constexpr u32 kLengthOffset = 8;
constexpr u32 kCrcOffset = 12;
}  // namespace

bool TSensorRecordFile::Read(u32 position, u32 offset, u16 length, u8* buffer) const {
    if (buffer == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    if (static_cast<u64>(offset) + length > RecordSize()) return false;
    if (offset == 0 && length < TFileLog::kHeaderSize) return false;
    if (!fLogG.ReadRecord(m_type, position, offset, length, buffer)) return false;
    return offset != 0 || buffer[kTypeOffset] == m_type;
}

u8 TSensorRecordFile::LastInfo(u32 position, void* buffer, u16 size) const {
    if (buffer == nullptr || size != m_infoSize) return 0;
    u8 header[TFileLog::kHeaderSize];
    if (!fLogG.ReadRecord(m_type, position, 0, TFileLog::kHeaderSize, header)) return 0;
    if (!fLogG.ReadRecord(m_type, position, TFileLog::kHeaderSize, size, static_cast<u8*>(buffer))) return 0;
    const bool ok = TLeBytes::GetU16(header + kCrcOffset) == Crc(0xFFFF, header, kCrcOffset) &&
                    header[kTypeOffset] == m_type && TLeBytes::GetU16(header + kLengthOffset) == m_payloadSize;
    return ok ? 1 : 0;
}
