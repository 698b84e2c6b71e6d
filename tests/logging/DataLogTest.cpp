// The data log: packing samples into stretches, the now-values, the
// inhibit, the alarm-interval requests and the views while erasing.
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "Crc.h"
#include "TDataLog.h"
#include "TLeBytes.h"
#include "TLogDecoder.h"
#include "TLogTestBoard.h"
#include "TSysClock.h"
#include "TTimeDate.h"

namespace {

// Checks the data log through its SRAM stage, its file and its read calls. Samples gather in the
// stage as one stretch, which moves to the ring in Dlog.bin when a new sample cannot join it, or
// when a call such as a count or StoreToFlash moves it. The fixture's helpers decode the raw stage
// and file bytes, so the packing is checked apart from the log's own readers. Tests that read
// samples back count or store first, so that the samples are in the file by then. Erase events go
// to the global eLogG, which SetUp starts ahead of the data log.
struct StagedT {
    u32 tsTime;
    std::vector<u16> words;  // sample words in the stage
};

class DataLogTest : public TLogTest {
protected:
    // A failed ASSERT in here skips the test body when the framework makes the call. Called by
    // hand, as the packing test does for each case, it only returns to the caller.
    void SetUp() override {
        TLogTest::SetUp();
        eLogG.FileStartup();
        m_log.reset(new TDataLog(sramG));
        m_log->FileStartup();
        ASSERT_TRUE(m_log->IsStarted());
    }
    // Decodes the raw stage block: start time at byte 2, length of the sample data at byte 6,
    // samples from byte 12 on. A sample is a 16-bit word and a 4-byte value, and only the word is
    // kept. A length of 18 makes b run 0, 6, 12 and gives three words.
    StagedT Stage() {
        std::vector<u8> s = Block(TSramDriver::SRAM_BLK_DATA_LOG_STAGE);
        StagedT st{TLeBytes::GetU32(&s[2]), {}};
        for (u32 b = 0; b < TLeBytes::GetU16(&s[6]); b += 6) st.words.push_back(TLeBytes::GetU16(&s[12 + b]));
        return st;
    }
    // Counts by hopping from header to header: 12 header bytes plus the data length found at byte
    // 6. Two samples make a stretch of 12 + 12 bytes, so the next header is at 24. It reads from
    // file offset 0, so it suits only a ring that starts there.
    u32 FileStretches() {
        std::vector<u8> d = LogBytes("Dlog.bin", 0, m_log->Info().Used(0));
        u32 n = 0;
        for (u32 at = 0; at + 12 <= d.size(); at += 12 + TLeBytes::GetU16(&d[at + 6])) ++n;
        return n;
    }
    // The event log has a stage of its own, so it is moved to the file before the count.
    u16 Events(TEventMgr::EventIdT id) {
        eLogG.StoreToFlash();
        return eLogG.GetEvtOccurance(id);
    }
    static u32 Now() { return TTimeDate::GetSecondsSince2K(); }
    // A test may replace the object to act out a restart on the same SRAM and file.
    std::unique_ptr<TDataLog> m_log;
};

}  // namespace

TEST_F(DataLogTest, SamplesArePackedIntoStretchesByTheirGaps) {
    struct Step {
        s32 minutes;  // clock and sample time, from the start
        u8 chan;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        u32 stretchesInFile;
        u16 lastGap;
        u32 staged;
    };
    // A gap has 10 bits, so 1023 minutes is the largest that fits. 1024 would be cut to 0 and
    // 65541 to 5, and both samples would get a wrong time if they joined the open stretch. A step
    // back from minute 10 to minute 3 has no gap that fits either. In these cases the first
    // sample's stretch moves to the file and the stage holds just the new one, with gap 0.
    const Case cases[] = {
        {"5 minutes apart, then another channel in the same minute", {{0, 0}, {5, 0}, {5, 1}}, 0, 0, 3},
        {"1023 minutes fit the field", {{0, 0}, {1023, 0}}, 0, 1023, 2},
        {"1024 minutes start a new stretch", {{0, 0}, {1024, 0}}, 1, 0, 1},
        {"a time before the previous sample starts a new stretch", {{10, 0}, {3, 0}}, 1, 0, 1},
        {"65536 + 5 minutes is no gap of 5", {{0, 0}, {65536 + 5, 0}}, 1, 0, 1},
    };
    const u32 start = Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty log, so it gets a new board and the fixture is set up again on
        // it.
        TTempBoard board;
        SetUp();
        std::vector<u16> words;
        for (const Step& s : c.steps) {
            TSysClock::Freeze(1700000000 + 60 * time_t(s.minutes));
            ASSERT_TRUE(m_log->Write(start + 60 * u32(s.minutes), s.chan, f32(s.minutes)));
        }
        StagedT st = Stage();
        ASSERT_EQ(st.words.size(), c.staged);
        // The sample word holds the gap in minutes in bits 0 to 9, the channel in bits 10 to 13,
        // and the fixed pattern 01 in the top two bits.
        EXPECT_EQ(st.words.back() & 0x3FF, c.lastGap);
        EXPECT_EQ((st.words.back() >> 10) & 0xF, c.steps.back().chan);
        EXPECT_EQ(st.words.back() & 0xC000, 0x4000);
        // Only the first case stages three samples. Its words show that a gap counts from the
        // previous sample of whatever channel: 5 for the second sample, then 0 for channel 1 in
        // the same minute.
        if (c.staged == 3) {
            EXPECT_EQ(st.words[1] & 0x3FF, 5);
        }
        EXPECT_EQ(FileStretches(), c.stretchesInFile);
        // The log keeps times in whole minutes, so the seconds of the written time are dropped.
        EXPECT_EQ(m_log->GetLastLogTime(), (start + 60 * u32(c.steps.back().minutes)) / 60 * 60);
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(DataLogTest, TheSample681MovesTheStageAndOpensAStretch) {
    // With the 12-byte header, 680 samples of 6 bytes take 4092 bytes, and one more would make
    // 4098. All fall in one minute, so it is the size and not a gap that closes the stretch.
    for (u32 i = 0; i < 680; ++i) ASSERT_TRUE(m_log->Write(Now(), 3, f32(i)));
    EXPECT_EQ(Stage().words.size(), 680u);
    EXPECT_EQ(FileStretches(), 0u);
    ASSERT_TRUE(m_log->Write(Now(), 3, 680.0f));
    EXPECT_EQ(Stage().words.size(), 1u);
    EXPECT_EQ(FileStretches(), 1u);
    // Staged samples are counted, and all of them read back once moved.
    EXPECT_EQ(m_log->GetLogChanOccurance(3), 681u);
    std::vector<u8> pairs(8 * 700);
    EXPECT_EQ(m_log->ReadRecords(3, pairs.data(), u32(pairs.size())), 681u);
    // A pair is the 4-byte value followed by its 4-byte time, so sample 680 starts at byte 5440.
    EXPECT_EQ(TLeBytes::GetF32(&pairs[8 * 680]), 680.0f);
    EXPECT_EQ(TLeBytes::GetU32(&pairs[4]), Now() / 60 * 60);
    // A buffer for 3 pairs takes 3.
    EXPECT_EQ(m_log->ReadRecords(3, pairs.data(), 3 * 8 + 7), 3u);
    // A channel without samples gives no pairs, even though the file holds samples of another one.
    EXPECT_EQ(m_log->ReadRecords(4, pairs.data(), u32(pairs.size())), 0u);
}

// A move that passes the reclaim threshold recounts the ring while the
// stage is on its way there: the staged samples stay counted, so a viewer
// that reads the newest "count" samples misses none.
TEST_F(DataLogTest, AMoveThatReclaimsKeepsTheStagedSamplesCounted) {
    constexpr u32 kPerStretch = 338;
    // Even one sample in a stretch of its own adds 12 + 6 = 18 bytes, more than the 14 left below
    // the threshold.
    const u32 used = TDataLog::kSpaceThreshold - 14;  // a sample more passes it
    // The last stretch takes what is left of the two last whole ones.
    constexpr u32 kMost = 2 * kPerStretch + 2;
    std::vector<u8> body(TDataLog::kSampleSize * kMost);
    for (u32 i = 0; i < kMost; ++i) {
        // The word 0x5400 means channel 5 with gap 0. The samples written later go to channel 1,
        // so the ring's old content cannot hide a wrong count.
        TLeBytes::PutU16(&body[6 * i], u16(0x4000 | 5 << 10));
        TLeBytes::PutF32(&body[6 * i + 2], 1.0f);
    }
    std::vector<u8> ring;
    ring.reserve(used);
    for (u32 t = Now() - 30 * 86400; ring.size() < used; t += 60) {
        const u32 left = used - u32(ring.size());
        const u32 whole = 12 + 6 * kPerStretch;
        // A whole stretch takes 2040 bytes. Once less than two of them are left, a single stretch
        // takes the rest: at 4074 bytes left, n is 677. The ring ends exactly at used only if that
        // is a multiple of 6; otherwise 1 to 5 bytes remain, left - 12 wraps round and the ASSERT
        // below stops the loop.
        const u32 n = left >= 2 * whole ? kPerStretch : (left - 12) / 6;
        ASSERT_LE(n, kMost);
        u8 ts[12];
        TLeBytes::PutU16(ts, 0xAAAA);
        TLeBytes::PutU32(ts + 2, t);
        TLeBytes::PutU16(ts + 6, u16(6 * n));
        // The data CRC goes in first, because the header CRC after it covers the first 10 bytes
        // and so the data CRC too.
        TLeBytes::PutU16(ts + 8, Crc(0xFFFF, body.data(), 6 * n));
        TLeBytes::PutU16(ts + 10, Crc(0xFFFF, ts, 10));
        ring.insert(ring.end(), ts, ts + 12);
        ring.insert(ring.end(), body.begin(), body.begin() + 6 * n);
    }
    PutLogBytes("Dlog.bin", 0, ring);
    TLogBase::InfoT info;
    info.Clear();
    // The info must agree with the file: the whole ring is still undelivered on every port.
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.undelivered[p] = used;
    PutInfo(TSramDriver::SRAM_BLK_DATA_LOG_INFO, info, 0);
    // The log from SetUp started on an empty file, so a new object has to start up from the
    // prepared file and info.
    m_log.reset(new TDataLog(sramG));
    m_log->FileStartup();
    ASSERT_TRUE(m_log->IsStarted());
    ASSERT_EQ(m_log->Info().ringStart, 0u);
    ASSERT_EQ(m_log->Info().Used(0), used);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_log->Write(Now(), 1, f32(i)));
    EXPECT_EQ(m_log->GetLogChanOccurance(1), 3u);  // moves the stage
    // The start of the ring has moved on by at least two blocks, so old stretches were given up to
    // get back under the threshold.
    EXPECT_GE(m_log->Info().ringStart, 2 * TLogBase::kBlockSize);
    EXPECT_LE(m_log->Info().Used(0), TDataLog::kSpaceThreshold);
    std::vector<u8> pairs(8 * 4);
    // The buffer has room for a fourth pair, so a sample counted or moved twice would show.
    EXPECT_EQ(m_log->ReadRecords(1, pairs.data(), u32(pairs.size())), 3u);
}

// Channel 2 sits between the samples of channel 1, and the gaps run across both. The word for
// value 3.0 has gap 0, so a reader that skipped channel 2's gap of 5 minutes would give it time t0
// instead of t0 + 300.
TEST_F(DataLogTest, ReadRecordsGivesEachSampleItsTime) {
    const u32 t0 = Now() / 60 * 60;
    ASSERT_TRUE(m_log->Write(t0, 1, 1.0f));
    ASSERT_TRUE(m_log->Write(t0 + 300, 2, 2.0f));
    ASSERT_TRUE(m_log->Write(t0 + 300, 1, 3.0f));
    ASSERT_TRUE(m_log->Write(t0 + 900, 1, 4.0f));
    // Besides checking the count, this call moves the stage, so the read below finds the samples
    // in the file.
    EXPECT_EQ(m_log->GetLogChanOccurance(1), 3u);
    std::vector<u8> pairs(8 * 4);
    ASSERT_EQ(m_log->ReadRecords(1, pairs.data(), u32(pairs.size())), 3u);
    const u32 times[] = {t0, t0 + 300, t0 + 900};
    const f32 values[] = {1.0f, 3.0f, 4.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TLeBytes::GetF32(&pairs[8 * i]), values[i]);
        EXPECT_EQ(TLeBytes::GetU32(&pairs[8 * i + 4]), times[i]);
    }
    TDataLog::DataNowStruct now;
    m_log->GetNow(1, now);
    EXPECT_EQ(now.value, 4.0f);
    EXPECT_EQ(now.time, t0 + 900);
}

TEST_F(DataLogTest, ReadLastRecordsKeepsTheNewestPairsThatFit) {
    const u32 t0 = Now() / 60 * 60;
    // Channel 5 gets a sample in each of the same minutes, so picking the newest pairs has to go
    // by channel and not by position in the stretch.
    for (u32 i = 0; i < 10; ++i) {
        ASSERT_TRUE(m_log->Write(t0 + 60 * i, 2, f32(i)));
        ASSERT_TRUE(m_log->Write(t0 + 60 * i, 5, -1.0f));
    }
    EXPECT_EQ(m_log->GetLogChanOccurance(2), 10u);
    // Room for 3 (and a part): samples 7, 8, 9, oldest first.
    std::vector<u8> pairs(8 * 3 + 5);
    ASSERT_EQ(m_log->ReadLastRecords(2, pairs.data(), u32(pairs.size())), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(TLeBytes::GetF32(&pairs[8 * i]), f32(7 + i));
        EXPECT_EQ(TLeBytes::GetU32(&pairs[8 * i + 4]), t0 + 60 * (7 + i));
    }
    // Room for all: the same as ReadRecords.
    std::vector<u8> all(8 * 12), first(8 * 12);
    EXPECT_EQ(m_log->ReadLastRecords(2, all.data(), u32(all.size())), 10u);
    EXPECT_EQ(m_log->ReadRecords(2, first.data(), u32(first.size())), 10u);
    // Comparing the whole buffers also covers the 16 bytes after the ten pairs.
    EXPECT_EQ(all, first);
    EXPECT_EQ(m_log->ReadLastRecords(2, pairs.data(), 7), 0u);
}

TEST_F(DataLogTest, InhibitRefusesSamplesAndKeepsTheNowValue) {
    m_log->SetNow(Now() + 7, 0, 5.0f);
    m_log->Inhibit(600);
    // The limit is inclusive: a sample exactly 600 seconds after the call is still refused, and
    // one second later it is taken.
    TSysClock::Advance(600);
    EXPECT_FALSE(m_log->Write(Now(), 0, 9.0f));
    TDataLog::DataNowStruct now;
    m_log->GetNow(0, now);
    EXPECT_EQ(now.value, 5.0f);
    // SetNow was given a time 7 seconds on, yet the stored time is a whole minute.
    EXPECT_EQ(now.time % 60, 0u);
    TSysClock::Advance(1);
    EXPECT_TRUE(m_log->Write(Now(), 0, 9.0f));
    m_log->GetNow(0, now);
    EXPECT_EQ(now.value, 9.0f);
    m_log->Inhibit(100);
    // Resume ends the inhibit at once, with the clock still at the moment it was set.
    m_log->Resume();
    EXPECT_TRUE(m_log->Write(Now(), 0, 9.0f));
    // An erase keeps the now-values; clearing them zeroes value and time.
    ASSERT_TRUE(m_log->EraseFile());
    m_log->GetNow(0, now);
    EXPECT_EQ(now.value, 9.0f);
    m_log->ClearNowTimestamps();
    m_log->GetNow(0, now);
    EXPECT_EQ(now.value, 0.0f);
    EXPECT_EQ(now.time, 0u);
}

TEST_F(DataLogTest, AlarmIntervalRequestsAreCounted) {
    struct Case {
        const char* name;
        std::vector<std::pair<u32, char>> calls;  // kind, reset
        u32 inForce;
    };
    // Requests add one and withdrawals take one off, but not below zero: in the third case the
    // second withdrawal leaves 0. A nonzero reset clears the count before the call itself is
    // applied, so {1, 1} leaves one request open and {0, 1} none.
    const Case cases[] = {
        {"two requests and one withdrawal", {{1, 0}, {1, 0}, {0, 0}}, 1},
        {"as many withdrawals as requests", {{1, 0}, {1, 0}, {0, 0}, {0, 0}}, 0},
        {"a withdrawal with no request open", {{1, 1}, {0, 0}, {0, 0}}, 0},
        {"a reset forgets earlier requests", {{1, 0}, {1, 0}, {0, 1}}, 0},
    };
    // The fourth number, 15, is the interval expected with no request in force, and 1 the one
    // expected while a request is open.
    TPgmSettings::LogChanStruct chan{1, 4, 2, 15, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count lives on in the log between cases, so each case starts by clearing it.
        m_log->SetLogActiveIntvl(TDataLog::LOG_INTVL_WITHDRAW, 1);
        for (auto call : c.calls) m_log->SetLogActiveIntvl(TDataLog::ActiveLogIntvlT(call.first), call.second);
        EXPECT_EQ(m_log->GetActiveLogIntvlType(), c.inForce);
        EXPECT_EQ(m_log->GetLogActiveIntvl(chan), c.inForce ? 1 : 15);
    }
    // A kind other than 0 and 1 is reported through an assertion.
    m_log->SetLogActiveIntvl(TDataLog::ActiveLogIntvlT(2), 0);
    EXPECT_TRUE(TAssertRecorder::Has("'TDataLog'"));
}

TEST_F(DataLogTest, PendingEraseRefusesAMoveAndLeavesTheSampleUncounted) {
    ASSERT_TRUE(m_log->Write(Now(), 2, 1.0f));
    EXPECT_GT(m_log->GetPercentUsed(), 0.0f);
    m_log->EraseFileInBackground();
    EXPECT_EQ(m_log->GetPercentUsed(), 0.0f);
    // A sample that needs a move is refused, and changes nothing.
    TSysClock::Advance(60 * 2000);
    EXPECT_FALSE(m_log->Write(Now(), 2, 7.0f));
    TDataLog::DataNowStruct now;
    m_log->GetNow(2, now);
    EXPECT_EQ(now.value, 1.0f);
    EXPECT_EQ(m_log->GetLogChanOccurance(2), 1u);
    // File 2 opens meanwhile, with what the file holds and no stage data.
    std::vector<u8> view = ReadView(*m_log, SLAVE_PORT_RS485, TDataLog::DATA_LOG_WITH_INFO);
    ASSERT_GE(view.size(), 14u + 64u);
    // The length in the view's header covers the info record alone, so the staged sample is not
    // part of the view.
    EXPECT_EQ(TLeBytes::GetU32(&view[6]), 64u);
    m_log->CloseFile(SLAVE_PORT_RS485, 0);
    // The upkeep erases, records event 44 and starts a new stretch.
    const u16 before = Events(TEventMgr::EVT_DATA_LOG_ERASED);
    ASSERT_TRUE(m_log->CheckFile());
    EXPECT_EQ(Events(TEventMgr::EVT_DATA_LOG_ERASED), before + 1);
    EXPECT_EQ(m_log->GetLogChanOccurance(2), 0u);
    EXPECT_TRUE(m_log->Write(Now(), 2, 7.0f));
    // Listing each assertion by module and line tells more on a failure than a bare count would.
    for (auto& a : TAssertRecorder::All()) ADD_FAILURE() << a.module << " " << a.line;
}

TEST_F(DataLogTest, ViewCarriesTheInfoCopyAndTheRecords) {
    ASSERT_TRUE(m_log->Write(Now(), 0, 1.0f));
    ASSERT_TRUE(m_log->Write(Now(), 1, 2.0f));
    std::vector<u8> view = ReadView(*m_log, SLAVE_PORT_USB, TDataLog::DATA_LOG_WITH_INFO);
    // Header, the info record, then the stretch of the two samples.
    ASSERT_EQ(view.size(), 14u + 64u + 12u + 12u);
    EXPECT_EQ(view[0], FILE_DATA_LOG);
    EXPECT_EQ(TLeBytes::GetU16(&view[10]), Crc(0xFFFF, &view[14], 64));
    // Two samples in one stretch make 12 + 2 * 6 = 24 bytes still to deliver.
    EXPECT_EQ(TLeBytes::GetU32(&view[14 + 24]), 24u);  // port 1 undelivered in the copy
    EXPECT_EQ(TLeBytes::GetU16(&view[14 + 64 + 6]), 12u);
    // A second open from the same port is refused until it closes.
    EXPECT_FALSE(m_log->OpenFileForRead(SLAVE_PORT_USB));
    m_log->CloseFile(SLAVE_PORT_USB, 0);
    // Closing credits the port with the ring bytes it was given. The 14-byte header and the info
    // record are not counted.
    EXPECT_EQ(m_log->Info().delivered[1], 24u);
}

TEST_F(DataLogTest, MovesFromOtherThreadsNeitherLoseNorTearSamples) {
    constexpr u32 kSamples = 1000;
    std::atomic<bool> writing{true};
    std::atomic<u32> written{0};
    std::atomic<u32> torn{0};
    // One pass per written sample at most: a mover that spins on the log's
    // lock would starve the writer, not race it.
    std::thread mover([&] {
        u32 seen = 0;
        while (writing.load()) {
            if (written.load() == seen) {
                std::this_thread::yield();
                continue;
            }
            seen = written.load();
            m_log->StoreToFlash();
            m_log->GetLogChanOccurance(5);
            m_log->SetFileTxfrType(TDataLog::DATA_LOG_WITH_INFO, SLAVE_PORT_THIRD);
            if (m_log->OpenFileForRead(SLAVE_PORT_THIRD)) m_log->CloseFile(SLAVE_PORT_THIRD, 0);
            // A now-value is its value and time together.
            TDataLog::DataNowStruct now;
            // The value and its time are set to the same number, so a mix of two SetNow calls
            // shows as a difference. Time 0 means that none has been set yet.
            m_log->GetNow(6, now);
            if (now.time != 0 && u32(now.value) != now.time) ++torn;
        }
    });
    u32 refused = 0;
    for (u32 i = 0; i < kSamples; ++i) {
        // Refusals are counted rather than asserted, because an ASSERT would leave the test with
        // the thread not joined, and destroying a joinable std::thread ends the program.
        if (!m_log->Write(Now(), 5, f32(i))) ++refused;
        // Multiples of 60 survive the rounding to whole minutes, and the largest, 60000, is exact
        // in an f32.
        m_log->SetNow(60 * (i + 1), 6, f32(60 * (i + 1)));
        ++written;
    }
    writing = false;
    mover.join();
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(torn.load(), 0u);
    m_log->StoreToFlash();
    // Room for one pair more than was written lets a doubled sample show in the count.
    std::vector<u8> pairs(8 * (kSamples + 1));
    ASSERT_EQ(m_log->ReadRecords(5, pairs.data(), u32(pairs.size())), kSamples);
    for (u32 i = 0; i < kSamples; ++i) ASSERT_EQ(TLeBytes::GetF32(&pairs[8 * i]), f32(i));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
