#pragma once
#include "TFileLog.h"
#include "Types.h"

// A driver's sensor file (34 to 37): the file-log record of its last
// sensor-info write, read by a PC or the screens. A read a PC can ask for
// never asserts.
class TSensorRecordFile {
public:
    // ReadFile: len bytes from offset of the record of type at position;
    // limit is the record's size, header included.
    static bool Read(TFileLog::FileLogRecTypeT type, u32 limit, u32 position, u32 offset, u16 len, u8* buf);
    // GetLastSensorInfo: the first len bytes of the body, when the header's
    // CRC, type and body length check; 1 on success.
    static u8 LastInfo(TFileLog::FileLogRecTypeT type, u16 bodyLength, u32 position, void* buf, u16 len);
};
