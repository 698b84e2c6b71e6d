#pragma once
#include "TLogBase.h"

// Every change of a channel alarm or a system alarm: 16-byte records staged
// in SRAM (128 to a stage), the ring file "Alog.bin" keeping at most 64 KB
// of them, a count per alarm slot of each kind, the time of the newest
// record, and the names of the nine system alarms for the transfer files 32
// (names and records), 33 (records) and 31 (raw image).
class TAlarmLog : public TLogBase {
public:
    enum ALogFileTypeT : u8 {
        ALARM_LOG_WITH_NAMES = 0,  // file 32
        ALARM_LOG_RECORDS = 1,     // file 33
        ALARM_LOG_RAW = 2,         // file 31
    };
    enum ALogTypeT : u8 {
        ALOG_SYSTEM = 0,
        ALOG_CHANNEL = 1,
        ALOG_BOTH = 2,  // in queries
    };
    static constexpr u32 kRingSize = 0x50000;
    static constexpr u32 kKeptLimit = 0x10000;
    static constexpr u32 kRecordSize = 16;
    static constexpr u32 kReadPiece = 4096;
    static constexpr u8 kSlots = 32;
    // An index that stands for every slot of a kind in queries.
    static constexpr u8 kAllSlots = 32;
    static constexpr u8 kSysAlarms = 9;
    // The system alarm id of a channel alarm record.
    static constexpr u8 kChannelAlarmId = 9;

    explicit TAlarmLog(TSramDriver& sram);

    void LogAlarm(ALogTypeT kind, u8 index, char state, f32 value, u8 sysId);
    u16 GetLogOccurance(ALogTypeT kind, u8 index);
    u32 GetMostRecentLogTime2K();
    u16 ReadRecords(ALogTypeT kind, u8 index, u8* buffer, u32 length);
    u16 GetSysAlarmStrID(u8 sysId);
    void CountLogOccurances();
    u32 GetStrTblSz();
    bool BuildStrTbl(u8* table, u32 size);

    static const u16 m_sysAlarmStrID[kSysAlarms];

protected:
    void CountRecord(const u8* rec) override;
    void ClearCounts() override;
    void Recount() override;
    bool RecordPossible(const u8* rec) const override;
    void RecordEraseEvent() override;
    u32 NameTableSize() override;
    bool BuildNameTable(u8* table, u32 size) override;

private:
    static ParamsT Params();
    static const ViewRowT kViews[];

    u32 m_chanCounts[kSlots];
    u32 m_sysCounts[kSlots];
    u32 m_newest;
};

extern TAlarmLog aLogG;
