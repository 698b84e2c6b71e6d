// The program killed at an arbitrary point while it logs events: after the
// next start-up every event it had finished recording is in the log, once.
#include <unistd.h>

#include <vector>

#include "TLogTestBoard.h"
#include "TSysClock.h"

namespace {

// Logs one event, one second after the previous, per token from the test,
// and reports each finished one.
void LogUntilKilled(int tokens, int done) {
    TEventLog log(sramG);
    log.FileStartup();
    u8 token;
    for (u32 n = 1; read(tokens, &token, 1) == 1; ++n) {
        TSysClock::Advance(1);
        log.AddEvent(TEventMgr::EVT_SENSOR_TIMEOUT, 1);
        if (write(done, &n, sizeof(n)) != sizeof(n)) break;
    }
}

}  // namespace

TEST_F(TLogTest, KilledWhileLoggingLosesNoFinishedEvent) {
    const u32 killAfter[] = {1, 63, 64, 65, 127, 200, 320};
    for (u32 k : killAfter) {
        SCOPED_TRACE(k);
        TTempBoard board;
        TAssertRecorder::Clear();
        const u32 done = RunWriterAndKill(k, LogUntilKilled);
        ASSERT_GE(done, k);

        auto log = StartEventLog();
        std::vector<u8> buf(1100 * TEventMgr::kRecordSize);
        u16 got = log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size()));
        // The event in flight at the kill may or may not have made it.
        EXPECT_GE(got, done);
        EXPECT_LE(got, done + 1);
        // One second apart, none twice.
        for (u32 r = 1; r < got; ++r) {
            EXPECT_EQ(DecodeEvent(&buf[r * TEventMgr::kRecordSize]).time,
                      DecodeEvent(&buf[(r - 1) * TEventMgr::kRecordSize]).time + 1);
        }
        EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT), got);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
}
