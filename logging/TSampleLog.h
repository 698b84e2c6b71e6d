#pragma once
#include "TLogBase.h"

// Every sample that the water sampler takes or misses: 16-byte records
// staged in SRAM (128 to a stage), the ring file "Slog.bin" keeping at most
// 64 KB of them, and the names of the two results for the transfer files 40
// (names and records), 41 (records) and 39 (raw image). An erase sets the
// sampler's sample number back (sampleNumberLinkG).
class TSampleLog : public TLogBase {
public:
    enum SampFileTypeT : u8 {
        SAMP_LOG_WITH_NAMES = 0,  // file 40
        SAMP_LOG_RECORDS = 1,     // file 41
        SAMP_LOG_RAW = 2,         // file 39
    };
    enum ResultIdT : u8 {
        RESULT_FAIL = 0,
        RESULT_SUCCESS = 1,
        RESULT_COUNT = 2,
    };
    static constexpr u32 kRingSize = 0x50000;
    static constexpr u32 kKeptLimit = 0x10000;
    static constexpr u32 kRecordSize = 16;
    static constexpr u32 kReadPiece = 4096;

    explicit TSampleLog(TSramDriver& sram);

    void LogSample(char status, u32 sampleNumber, u8 bottle);
    // Moves the stage to the file first.
    u16 GetSampleRecordsCount();
    u16 ReadRecords(u8* buffer, u32 length);
    u16 GetResultStrID(ResultIdT result);
    u32 GetStrTblSz();
    bool BuildStrTbl(u8* table, u32 size);
    bool CheckFile() override;

    static const u16 m_resultStrings[RESULT_COUNT];

protected:
    void RecordEraseEvent() override;
    u32 NameTableSize() override;
    bool BuildNameTable(u8* table, u32 size) override;

private:
    static ParamsT Params();
    static const ViewRowT kViews[];

    u32 m_lastSampleTime;
};

extern TSampleLog sLogG;
