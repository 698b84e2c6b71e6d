#pragma once
#include "TFileLog.h"
#include "Types.h"

// A velocity driver's last raw-data record in the file log, served as the
// port's sensor file and read back for the screens. The record may have been
// overwritten in the ring since, which the header checks find.
class TSensorRecordFile {
public:
    TSensorRecordFile(TFileLog::FileLogRecTypeT type, u16 payloadSize, u16 infoSize)
        : m_type(type), m_payloadSize(payloadSize), m_infoSize(infoSize) {}

    u32 RecordSize() const { return TFileLog::kHeaderSize + m_payloadSize; }
    // Bytes of the record at position; false past its end, for a header
    // read shorter than the header, or for a header of another type.
    bool Read(u32 position, u32 offset, u16 length, u8* buffer) const;
    // The sensor-info part of the record at position, after its header
    // checks (CRC, type, payload length); 1 on success.
    u8 LastInfo(u32 position, void* buffer, u16 size) const;

private:
    TFileLog::FileLogRecTypeT m_type;
    u16 m_payloadSize;
    u16 m_infoSize;
};
