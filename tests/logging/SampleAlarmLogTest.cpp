// The sample and alarm logs: 16-byte records staged 128 at a time.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Crc.h"
#include "LoggingLinks.h"
#include "TAlarmLog.h"
#include "TFileDamage.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TLogTestBoard.h"
#include "TSampleLog.h"
#include "TTimeDate.h"

namespace {

// Shared by the whole file, so a test that reads it sets it to 0 first.
u32 resets = 0;
struct TCountResets : ISampleNumber {
    void ResetSampleNum() override { ++resets; }
} countResets;

// Starts the event log before the two logs under test, because their erases, also those made at
// start-up, record events in it. Each log is built over the one sramG, so a new instance and its
// FileStartup stand for a restart: it finds what the old one left in the SRAM and the ring file.
class SampleAlarmLogTest : public TLogTest {
protected:
    void SetUp() override {
        TLogTest::SetUp();
        lngMgrG.Init();
        eLogG.FileStartup();
        m_sample.reset(new TSampleLog(sramG));
        m_sample->FileStartup();
        m_alarm.reset(new TAlarmLog(sramG));
        m_alarm->FileStartup();
        ASSERT_TRUE(m_sample->CreateStringTable(1));
        ASSERT_TRUE(m_alarm->CreateStringTable(1));
    }
    // Moves the staged events to the ring first, so that one added just before is in the count.
    // Tests compare with an earlier call, since start-up may already have recorded the same event.
    u16 Events(TEventMgr::EventIdT id) {
        eLogG.StoreToFlash();
        return eLogG.GetEvtOccurance(id);
    }
    std::unique_ptr<TSampleLog> m_sample;
    std::unique_ptr<TAlarmLog> m_alarm;
};

}  // namespace

TEST_F(SampleAlarmLogTest, TheStageMovesWithIts128thRecord) {
    for (u32 i = 0; i < 127; ++i) m_sample->LogSample(1, i, 1);
    // Used(0) covers only what has reached the ring: 127 staged records leave it at 0, and the
    // 128th moves them all at once, 128 * 16 = 2048 bytes.
    EXPECT_EQ(m_sample->Info().Used(0), 0u);
    m_sample->LogSample(1, 127, 1);
    EXPECT_EQ(m_sample->Info().Used(0), 128u * 16);
    for (u32 i = 0; i < 128; ++i) m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 3, 1, 0.0f, 2);
    EXPECT_EQ(m_alarm->Info().Used(0), 128u * 16);
    m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 3, 0, 0.0f, 2);  // the 129th opens a new stage
    EXPECT_EQ(m_alarm->Info().Used(0), 128u * 16);
    EXPECT_EQ(TLeBytes::GetU16(&Block(TSramDriver::SRAM_BLK_ALARM_LOG_REC)[0]), 0xAAAAu);
    // 129 alarms were logged, but the last is still staged and the count covers the ring alone.
    // Its state of 0 is not the reason, as cleared alarms are counted too.
    EXPECT_EQ(m_alarm->GetLogOccurance(TAlarmLog::ALOG_SYSTEM, 3), 128u);
}

TEST_F(SampleAlarmLogTest, SampleRecordsCarryStatusAndResult) {
    m_sample->LogSample(0, 41, 2);
    m_sample->LogSample(3, 42, 3);
    m_sample->LogSample(1, 43, 4);
    // Counted once the stage is moved, which the count does first.
    EXPECT_EQ(m_sample->GetSampleRecordsCount(), 3u);
    std::vector<u8> recs(16 * 3);
    ASSERT_EQ(m_sample->ReadRecords(recs.data(), u32(recs.size())), 3u);
    // Byte 11 is derived from the status in byte 10: status 0 gives 0, while 1 and 3 both give 1.
    const u8 status[] = {0, 3, 1};
    const u8 result[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TLeBytes::GetU32(&recs[16 * i + 6]), u32(41 + i));
        EXPECT_EQ(recs[16 * i + 10], status[i]);
        EXPECT_EQ(recs[16 * i + 11], result[i]);
        EXPECT_EQ(recs[16 * i + 12], i + 2);
        EXPECT_EQ(recs[16 * i + 13], 0xBB);
    }
    EXPECT_EQ(m_sample->GetResultStrID(TSampleLog::RESULT_FAIL), 949u);
}

TEST_F(SampleAlarmLogTest, BackgroundEraseRecordsOneEventAndResetsTheSampleNumber) {
    sampleNumberLinkG.Wire(&countResets);
    resets = 0;
    m_sample->LogSample(1, 5, 1);
    const u16 before = Events(TEventMgr::EVT_SAMPLE_LOG_ERASED);
    m_sample->EraseFileInBackground();
    // One event and one reset after two calls show that a second CheckFile does not repeat the
    // erase.
    ASSERT_TRUE(m_sample->CheckFile());
    ASSERT_TRUE(m_sample->CheckFile());
    EXPECT_EQ(Events(TEventMgr::EVT_SAMPLE_LOG_ERASED), before + 1);
    EXPECT_EQ(resets, 1u);
    EXPECT_EQ(m_sample->GetSampleRecordsCount(), 0u);
    sampleNumberLinkG.WireStandIn();
}

TEST_F(SampleAlarmLogTest, AlarmCountsAndFilters) {
    m_alarm->LogAlarm(TAlarmLog::ALOG_CHANNEL, 5, 1, 2.5f, TAlarmLog::kChannelAlarmId);
    m_alarm->LogAlarm(TAlarmLog::ALOG_CHANNEL, 5, 0, 1.5f, TAlarmLog::kChannelAlarmId);
    m_alarm->LogAlarm(TAlarmLog::ALOG_CHANNEL, 7, 1, 9.0f, TAlarmLog::kChannelAlarmId);
    m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 3, 1, 0.0f, 1);
    m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 4, 1, 0.0f, 8);
    EXPECT_EQ(m_alarm->GetMostRecentLogTime2K(), TTimeDate::GetSecondsSince2K());
    ASSERT_TRUE(m_alarm->StoreToFlash());
    struct Case {
        u8 kind;
        u8 index;
        u16 count;
    };
    // Index 32 stands for every slot of the kind: 2 + 1 = 3 channel alarms, 1 + 1 = 2 system ones.
    // Kind 2 takes both kinds, 3 + 2 = 5, and an unknown kind such as 9 gives the same, its index
    // 5 having no effect.
    const Case counts[] = {{1, 5, 2}, {1, 7, 1}, {1, 32, 3}, {0, 3, 1}, {0, 32, 2}, {0, 40, 2}, {2, 0, 5}, {9, 5, 5}};
    for (const Case& c : counts) {
        SCOPED_TRACE(int(c.kind) * 100 + c.index);
        EXPECT_EQ(m_alarm->GetLogOccurance(TAlarmLog::ALogTypeT(c.kind), c.index), c.count);
        std::vector<u8> recs(16 * 8);
        // Index 40 asks for no slot of the reads, only of the counts.
        const u16 want = c.index == 40 ? 0 : c.count;
        EXPECT_EQ(m_alarm->ReadRecords(TAlarmLog::ALogTypeT(c.kind), c.index, recs.data(), u32(recs.size())), want);
    }
    std::vector<u8> recs(16 * 2);
    ASSERT_EQ(m_alarm->ReadRecords(TAlarmLog::ALOG_CHANNEL, 5, recs.data(), u32(recs.size())), 2u);
    EXPECT_EQ(recs[8], 1);
    EXPECT_EQ(recs[16 + 8], 0);
    EXPECT_EQ(TLeBytes::GetF32(&recs[9]), 2.5f);
    EXPECT_EQ(recs[13], 9);
    ASSERT_EQ(m_alarm->ReadRecords(TAlarmLog::ALOG_SYSTEM, 4, recs.data(), u32(recs.size())), 1u);
    // A system alarm keeps no value: the 0.0f passed in is stored as a quiet NaN. The bits are
    // compared because a NaN never equals itself.
    EXPECT_EQ(TLeBytes::GetU32(&recs[9]), 0x7FC00000u);
    EXPECT_EQ(recs[13], 8);
    // Bad kinds and ids are broken invariants and record nothing.
    m_alarm->LogAlarm(TAlarmLog::ALogTypeT(2), 1, 1, 0.0f, 1);
    // Id 9 is the one channel alarms carry, as their byte 13 shows above, and a system alarm may
    // not use it; id 8 was accepted.
    m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 1, 1, 0.0f, 9);
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
    ASSERT_TRUE(m_alarm->StoreToFlash());
    EXPECT_EQ(m_alarm->GetLogOccurance(TAlarmLog::ALOG_BOTH, 0), 5u);
}

TEST_F(SampleAlarmLogTest, CountsOfARawImageSkipWhatNoAlarmHas) {
    // Records a PC wrote: a kind 7, an index 40, and one good one.
    std::vector<u8> ring(48, 0);
    const u8 kinds[] = {7, 1, 1};
    const u8 slots[] = {1, 40, 2};
    for (int i = 0; i < 3; ++i) {
        u8* r = &ring[16 * i];
        r[0] = r[1] = 0xAA;
        r[6] = kinds[i];
        r[7] = slots[i];
        // The CRC covers the 14 bytes before it, so it comes after kind and slot are set. As it is
        // correct, the first two records can be skipped only for their contents.
        TLeBytes::PutU16(r + 14, Crc(0xFFFF, r, 14));
    }
    PutLogBytes("Alog.bin", 0, ring);
    TLogBase::InfoT info;
    info.Clear();
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.undelivered[p] = 48;
    PutInfo(TSramDriver::SRAM_BLK_ALARM_LOG_INFO, info, 0);
    m_alarm.reset(new TAlarmLog(sramG));
    m_alarm->FileStartup();
    EXPECT_EQ(m_alarm->GetLogOccurance(TAlarmLog::ALOG_BOTH, 0), 1u);
    EXPECT_EQ(m_alarm->GetLogOccurance(TAlarmLog::ALOG_CHANNEL, 2), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SampleAlarmLogTest, InfoBeyondTheRingErasesTheLogAtStartUp) {
    struct Case {
        const char* name;
        u32 ringStart;
        u32 delivered;
        u32 held;
    };
    // The ring is 0x50000 bytes, so 0x50000 is the first offset outside it. The second case sums
    // to 0x50001, one byte too many. The third sums to 0x10 in 32 bits, so a check of the wrapped
    // sum alone would accept it.
    const Case cases[] = {
        {"ring start past the ring", 0x50000, 0, 0},
        {"counts past the ring", 0, 0x40000, 0x10001},
        {"counts that wrap", 0, 0xFFFFFFF0, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogBase::InfoT info;
        info.Clear();
        info.ringStart = c.ringStart;
        // The bad counts go to port 1, so a check of port 0 alone would miss them.
        info.delivered[1] = c.delivered;
        info.held[1] = c.held;
        PutInfo(TSramDriver::SRAM_BLK_SAMPLE_LOG_INFO, info, 0);
        const u16 before = Events(TEventMgr::EVT_SAMPLE_LOG_ERASED);
        m_sample.reset(new TSampleLog(sramG));
        m_sample->FileStartup();
        EXPECT_TRUE(m_sample->IsStarted());
        EXPECT_EQ(Events(TEventMgr::EVT_SAMPLE_LOG_ERASED), before + 1);
        EXPECT_EQ(m_sample->Info().ringStart, 0u);
        EXPECT_EQ(m_sample->Info().Used(1), 0u);
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// The shared repair of a damaged ring file, on a log of 16-byte records:
// its size comes back, its impossible records are skipped and counted, its
// staged records are kept.
TEST_F(SampleAlarmLogTest, ADamagedAlarmRingKeepsWhatSurvivedAndTheStage) {
    typedef TFileDamage D;
    // 128 records fill a stage and move to the file; the 10 after them stay in the SRAM, out of
    // reach of the file's damage.
    constexpr u32 kInFile = 128, kStaged = 10;
    struct Case {
        D::DamageT damage;
        u32 kept;     // alarms counted after the restart
        u32 damaged;  // records counted as damaged
    };
    // The damaged count tells apart files that lose the same records: a missing file keeps 10
    // alarms and counts none as damaged, an empty one keeps 10 and counts 128. Where the file's
    // records survive, 128 + 10 = 138 remain.
    const Case cases[] = {
        {D::DAMAGE_MISSING, kStaged, 0},         {D::DAMAGE_EMPTY, kStaged, kInFile},
        {D::DAMAGE_CUT, kInFile + kStaged, 0},   {D::DAMAGE_LONGER, kInFile + kStaged, 0},
        {D::DAMAGE_RANDOM, kStaged, kInFile},    {D::DAMAGE_FLIPPED, kInFile + kStaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(D::Name(c.damage));
        ASSERT_TRUE(m_alarm->EraseFile());
        // Staged alarms of another index: equal to the file's last records
        // they would read as already moved.
        for (u32 i = 0; i < kInFile; ++i) m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 3, 1, 0.0f, 2);
        for (u32 i = 0; i < kStaged; ++i) m_alarm->LogAlarm(TAlarmLog::ALOG_SYSTEM, 4, 1, 0.0f, 2);
        ASSERT_EQ(kInFile * 16, m_alarm->Info().Used(0));
        // The running log goes before its file is damaged, which leaves the repair to the start-up
        // of the next instance.
        m_alarm.reset();
        D::Apply(m_board.Path(TLogBase::kLogDir) + "Alog.bin", c.damage, 5);
        m_alarm.reset(new TAlarmLog(sramG));
        m_alarm->FileStartup();
        EXPECT_TRUE(m_alarm->IsStarted());
        EXPECT_EQ(m_alarm->RingSize(), std::filesystem::file_size(m_board.Path(TLogBase::kLogDir) + "Alog.bin"));
        EXPECT_EQ(c.kept, m_alarm->GetLogOccurance(TAlarmLog::ALOG_SYSTEM, 3) +
                              m_alarm->GetLogOccurance(TAlarmLog::ALOG_SYSTEM, 4));
        EXPECT_EQ(kStaged, m_alarm->GetLogOccurance(TAlarmLog::ALOG_SYSTEM, 4));
        EXPECT_EQ(c.damaged, m_alarm->DamagedRecords());
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SampleAlarmLogTest, NameTablesInTheCurrentLanguage) {
    EXPECT_EQ(m_sample->GetStrTblSz(), 13u);  // "Fail\0Success\0"
    // With no samples logged the view is 14 leading bytes, a 2-byte name count, a 2-byte table
    // size and 13 bytes of names, 31 in all. Transfers go in 16-bit words, hence the pad.
    std::vector<u8> view = ReadView(*m_sample, SLAVE_PORT_RS485, TSampleLog::SAMP_LOG_WITH_NAMES);
    ASSERT_EQ(view.size(), 32u);  // 31 bytes and the pad
    EXPECT_EQ(TLeBytes::GetU16(&view[14]), 2u);
    EXPECT_EQ(TLeBytes::GetU16(&view[16]), 13u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&view[18])), "Fail");
    EXPECT_EQ(view[31], 0);
    // Reading past the pad is refused without an assertion.
    u8 b[2];
    EXPECT_FALSE(m_sample->ReadFile(SLAVE_PORT_RS485, 32, 2, b));
    m_sample->CloseFile(SLAVE_PORT_RS485, 0);
    std::vector<u8> names(m_alarm->GetStrTblSz());
    ASSERT_TRUE(m_alarm->BuildStrTbl(names.data(), u32(names.size())));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data())), "Low Main power");
    EXPECT_EQ(m_alarm->GetSysAlarmStrID(8), 944u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
