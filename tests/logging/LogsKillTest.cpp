// A writer logging into the data, raw-data, sample and alarm logs, killed
// at varied points: after the next start-up every record whose call had
// returned is there exactly once, and every ring decodes whole.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TFileLog.h"
#include "TLogDecoder.h"
#include "TLogTestBoard.h"
#include "TSampleLog.h"
#include "TSysClock.h"
#include "TTimeDate.h"

namespace {

struct TLogs {
    TLogs() : data(sramG), raw(sramG), sample(sramG), alarm(sramG) {
        raw.FileStartup();
        alarm.FileStartup();
        sample.FileStartup();
        data.FileStartup();
    }
    TDataLog data;
    TFileLog raw;
    TSampleLog sample;
    TAlarmLog alarm;
};

std::vector<u8> Payload(u32 n) {
    std::vector<u8> p(52, 0);
    for (int i = 0; i < 4; ++i) p[i] = u8(n >> (8 * i));
    return p;
}

// Per token: one record in each log, a minute after the previous; reports
// each finished round. Never returns.
void LogUntilKilled(int tokens, int done) {
    TLogs logs;
    u8 token;
    for (u32 n = 1; read(tokens, &token, 1) == 1; ++n) {
        TSysClock::Advance(60);
        const u32 now = TTimeDate::GetSecondsSince2K();
        const std::vector<u8> p = Payload(n);
        bool ok = logs.data.Write(now, LogChanT(n % 16), f32(n));
        ok = logs.raw.Write(TFileLog::REC_VUKO, DATA_SRC_PORT1, p.data(), u16(p.size()), nullptr, 0) !=
                 TFileLog::kNoRecord && ok;
        logs.sample.LogSample(1, n, u8(n % 24));
        logs.alarm.LogAlarm(TAlarmLog::ALOG_CHANNEL, u8(n % 32), char(n & 1), f32(n), TAlarmLog::kChannelAlarmId);
        if (!ok || write(done, &n, sizeof(n)) != sizeof(n)) break;
    }
}

u32 Le32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

// The numbers 1..k each once, in order, and then at most the one in flight.
void ExpectRun(const std::vector<u32>& got, u32 done, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(got.size(), done);
    ASSERT_LE(got.size(), done + 1);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i + 1);
}

}  // namespace

TEST_F(TLogTest, KilledWriterLosesNoReturnedRecordInAnyLog) {
    // Around the stage sizes: 128 sample and alarm records, 680 samples.
    const u32 killAfter[] = {1, 127, 128, 129, 400, 679, 680, 681, 777};
    for (u32 k : killAfter) {
        SCOPED_TRACE(k);
        TTempBoard board;
        TAssertRecorder::Clear();
        const u32 done = RunWriterAndKill(k, LogUntilKilled);
        ASSERT_GE(done, k);

        { TLogs restarted; }  // start-up moves the stages and repairs the rings
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
        TLogDecoder dec(board.Root());
        std::vector<u32> values;
        for (const auto& s : dec.DataLog(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_DATA_LOG_INFO))) {
            values.push_back(u32(s.value));
            EXPECT_EQ(s.chan, u32(s.value) % 16);
        }
        EXPECT_TRUE(dec.Sound()) << "data log";
        ExpectRun(values, done, "data log");
        values.clear();
        for (const auto& r : dec.FileLog(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_FILE_LOG_INFO))) {
            values.push_back(Le32(r.payload.data()));
        }
        EXPECT_TRUE(dec.Sound()) << "raw-data log";
        ExpectRun(values, done, "raw-data log");
        values.clear();
        for (const auto& r : dec.Records16("Slog.bin", sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_SAMPLE_LOG_INFO))) {
            values.push_back(Le32(&r[6]));
        }
        EXPECT_TRUE(dec.Sound()) << "sample log";
        // The sample call in flight may have finished while the round did not.
        if (values.size() == done + 2) values.pop_back();
        ExpectRun(values, done, "sample log");
        values.clear();
        for (const auto& r : dec.Records16("Alog.bin", sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_ALARM_LOG_INFO))) {
            f32 v;
            std::memcpy(&v, &r[9], 4);
            values.push_back(u32(v));
        }
        EXPECT_TRUE(dec.Sound()) << "alarm log";
        ExpectRun(values, done, "alarm log");
    }
}
