#pragma once
#include "Types.h"

// The Modbus-slave link a transfer runs on. The USB drive export and import
// use link 1 too; link 2 is a third register set that no link drives.
enum SlavePortT : u32 {
    SLAVE_PORT_RS485 = 0,
    SLAVE_PORT_USB = 1,
    SLAVE_PORT_THIRD = 2,
    SLAVE_PORT_COUNT = 3,
};

// Numbers of the transfer files; the numbers not listed name no file.
enum FileNumT : u32 {
    FILE_DATA_LOG = 2,
    FILE_EVENT_LOG = 3,
    FILE_APP_CODE = 4,
    FILE_SCREENSHOT = 22,
    FILE_PGM = 23,
    FILE_MFG_SETTINGS = 24,
    FILE_GEN_SETTINGS = 25,
    FILE_EVENT_LOG_RAW = 26,
    FILE_EVENT_LOG_RECORDS = 27,
    FILE_RAW_LOG = 28,
    FILE_RAW_LOG_IMAGE = 29,
    FILE_DATA_LOG_IMAGE = 30,
    FILE_ALARM_LOG_IMAGE = 31,
    FILE_ALARM_LOG = 32,
    FILE_ALARM_LOG_RECORDS = 33,
    FILE_SENSOR_PORT_1 = 34,
    FILE_SENSOR_PORT_2 = 35,
    FILE_SENSOR_PORT_3 = 36,
    FILE_SENSOR_PORT_4 = 37,
    FILE_SAMPLE_LOG_IMAGE = 39,
    FILE_SAMPLE_LOG = 40,
    FILE_SAMPLE_LOG_RECORDS = 41,
};

// A numbered file that a PC or the USB drive can fetch or load. Reads count
// bytes; writes and sizes count 16-bit words (an odd byte size rounds up).
// The defaults suit a file that is only read and needs no upkeep.
class TFileInterface {
public:
    virtual ~TFileInterface();
    // At start-up, from the system object.
    virtual void FileStartup();
    // True when the object takes an inbound file of that many words.
    virtual bool OpenFileForWrite(SlavePortT link, u32 words);
    virtual bool OpenFileForRead(SlavePortT link);
    // The work of the next open for read done ahead, about `bytes` of it a
    // call (fresh: from the beginning): false while more is left, true once
    // the open is short. The default has none.
    virtual bool PrepareRead(SlavePortT link, u32 bytes, bool fresh);
    // force 1: closed by the idle time-out or a forced close; 0: by the link.
    virtual void CloseFile(SlavePortT link, char force);
    virtual bool EraseFile();
    virtual bool WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src);
    virtual bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst);
    virtual u32 GetFileSize(SlavePortT link);
    // Background upkeep on the idle thread; false only when the system must stop.
    virtual bool CheckFile();
};
