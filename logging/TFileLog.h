#pragma once
#include "TDataDef.h"
#include "TLogBase.h"

// The raw data of sensor readings in the ring file "Flog.bin": one typed
// record per logged reading or forced query, written straight to the file
// (no stage); the writer keeps the record's position to read it back.
// Above 0x30000 bytes the oldest records are reclaimed. Transfer files 28
// (header and records) and 29 (raw image).
class TFileLog : public TLogBase {
public:
    enum FileLogTypeT : u8 {
        FILE_LOG_RECORDS = 0,  // file 28
        FILE_LOG_RAW = 1,      // file 29
    };
    // The sensor family of the writer.
    enum FileLogRecTypeT : u8 {
        REC_KIRVAN = 0,
        REC_VUKO = 1,
        REC_PIREL = 2,
        REC_ULVEX = 3,
        REC_PH = 4,
        REC_BUBBLER = 5,
        REC_TYPE_COUNT = 6,
    };

    static constexpr u32 kRingSize = 0x3F0000;
    static constexpr u32 kSpaceThreshold = 0x30000;
    static constexpr u32 kHeaderSize = 14;
    // Write's answer when nothing was written.
    static constexpr u32 kNoRecord = 0xFFFFFFFF;

    explicit TFileLog(TSramDriver& sram);

    // The record size of a type, header included; 0 for an unknown type.
    static u32 RecordSize(u8 type);
    // The file position of the new record.
    u32 Write(FileLogRecTypeT type, DataSourceT source, const u8* part1, u16 length1, const u8* part2,
              u16 length2);
    // length bytes from offset within the record of the type at position;
    // false when they pass the type's size or the record is no longer there.
    bool ReadRecord(FileLogRecTypeT type, u32 position, u32 offset, u16 length, u8* buffer);

protected:
    void RecordEraseEvent() override;
    void RecordSpaceError() override;
    // A sound header of a known type and the payload its CRC covers.
    u32 RecordAt(const u8* p, u32 visible, bool& whole) const override;

private:
    static ParamsT Params();
    static const ViewRowT kViews[];
    bool WriteRing(u32& position, const u8* data, u32 count);
};

extern TFileLog fLogG;
