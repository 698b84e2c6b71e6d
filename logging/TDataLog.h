#pragma once
#include <atomic>
#include <mutex>

#include "PgmTypes.h"
#include "TLogBase.h"
#include "TPgmSettings.h"

// The measurements of the 16 logged channels in the ring file "Dlog.bin":
// a stage of one 12-byte time-stamp record and up to 680 packed 6-byte
// samples (channel, value, minutes since the previous sample), moved to the
// file when full; above 0xEC0000 bytes the oldest records are reclaimed.
// Keeps the latest value of each channel, a sample count per channel, the
// requests for the alarm logging interval and a time-limited inhibit.
// Transfer files 2 (header, info copy, records) and 30 (raw image).
class TDataLog : public TLogBase {
public:
    enum DataLogTypeT : u8 {
        DATA_LOG_WITH_INFO = 0,  // file 2
        DATA_LOG_RAW = 1,        // file 30
    };
    enum ActiveLogIntvlT : u32 {
        LOG_INTVL_WITHDRAW = 0,
        LOG_INTVL_ADD = 1,
    };
    struct DataNowStruct {
        f32 value;
        u32 time;  // seconds since 2000, whole minutes; 0 = none
    };

    static constexpr u32 kRingSize = 0xEF0000;
    static constexpr u32 kSpaceThreshold = 0xEC0000;
    static constexpr u32 kChannels = 16;
    static constexpr u32 kTsSize = 12;
    static constexpr u32 kSampleSize = 6;
    static constexpr u32 kWalkPiece = 1536;
    static constexpr u32 kMaxGapMinutes = 1023;

    explicit TDataLog(TSramDriver& sram);

    // True when the sample was staged.
    bool Write(u32 time, LogChanT chan, f32 value);
    void SetNow(u32 time, LogChanT chan, f32 value);
    void GetNow(LogChanT chan, DataNowStruct& now);
    void ClearNowTimestamps();
    u32 GetLastLogTime();
    f32 GetPercentUsed();
    // Moves the stage to the file first.
    u16 GetLogChanOccurance(LogChanT chan);
    // {f32 value, u32 time} pairs of a channel from the file, oldest first;
    // the stage is not read. Returns the number copied.
    u16 ReadRecords(LogChanT chan, u8* buffer, u32 length);
    // The same pairs, but the newest that fit (at most 65535) when the
    // channel holds more: a viewer shows the latest samples whatever the
    // saturated count says. Still oldest first.
    u16 ReadLastRecords(LogChanT chan, u8* buffer, u32 length);
    void Inhibit(u16 seconds);
    void Resume();
    void SetLogActiveIntvl(ActiveLogIntvlT kind, char reset);
    u32 GetActiveLogIntvlType();
    u8 GetLogActiveIntvl(const TPgmSettings::LogChanStruct& chan);
    // The per-channel counts from the file.
    void CountLogChanOccurances();

protected:
    u32 ValidStagedBytes(const u8* stage) override;
    bool ClearStage() override;
    bool StoreToFlashLocked() override;
    void ClearCounts() override;
    void Recount() override;
    void RecordEraseEvent() override;
    void RecordSpaceError() override;
    // A stretch: a sound time-stamp record and the samples its running CRC
    // covers.
    u32 RecordAt(const u8* p, u32 visible, bool& whole) const override;

private:
    static ParamsT Params();
    static const ViewRowT kViews[];
    bool StartNewAtsRecord();
    bool WriteTsRecord();
    // Calls fn(channel, value, time) for each sample of the whole stretches
    // in total bytes of the ring from start, until fn answers false.
    template <typename F>
    bool WalkSamples(u32 start, u32 total, F fn);
    // The samples of one record of length bytes, oldest first.
    template <typename F>
    static bool RecordSamples(const u8* p, u32 length, F& fn);

    // The time-stamp record at the stage start, mirrored.
    u32 m_tsTime;
    u16 m_tsBytes;
    u16 m_tsCrc;
    u32 m_lastLogTime;
    u16 m_counts[kChannels];

    // Now-values, the alarm-interval requests and the inhibit are set from
    // other threads without the log's lock.
    std::mutex m_nowLock;
    DataNowStruct m_now[kChannels];
    u32 m_alarmIntvl;
    u32 m_alarmIntvlCount;
    std::atomic<u32> m_inhibitEnd;
};

extern TDataLog dataLogG;
