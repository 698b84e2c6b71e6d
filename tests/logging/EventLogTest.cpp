// The event catalogue and the event log's own operations.
#include <cstring>
#include <string>

#include "ProcessFlags.h"
#include "TLogTestBoard.h"
#include "LoggingLinks.h"
#include "TSysClock.h"
#include "WdgExtDriver.h"

namespace {

// Checks how events are built, named, staged, counted and read back. TEventMgr::Build fills an
// event's parameters from the state of the program, which the tests set through a few globals and
// an object wired into two links. The log tests then follow a record from AddEvent through the
// stage to the file and back through ReadRecords. An event reaches the file only when the stage is
// moved, so tests that look at the file's size call StoreToFlash or the upkeep first.
constexpr u32 kRec = TEventMgr::kRecordSize;

bool gIntWdg = false;
u8 gPort = 0;
u8 gType = 0;
bool IntWdg() { return gIntWdg; }
u8 Port() { return gPort; }
u8 Type(u8) { return gType; }

// Answers the questions that Build asks about watchdogs and sensors. The internal watchdog, port
// and type come from the globals above, so a test can change them between two builds without
// wiring again. The external watchdog is asked of its driver.
struct TNeighbours : IWatchdogState, ISensorActivity {
    bool IntWdgExpired() override { return IntWdg(); }
    bool ExtWdgExpired() override { return WdgExtDriver::DidWatchdogExpire(); }
    u8 ActiveSensorPort() override { return Port(); }
    u8 SensorType(u8 port) override { return Type(port); }
    u32 SensorElapsedMs() override { return 0; }
    u32 SensorPollWaitMs() override { return 0; }
    u32 ActiveStateName(char*, u32) override { return 0xFFFFFFFF; }
    u32 SensorCurrCommand() override { return 0; }
    u32 SensorCommandResult() override { return 0; }
} neighbours;

// The text in a parameter may fill all 25 bytes and then has no terminating zero, so the length is
// bounded. A parameter without text gives an empty string.
std::string Text(const TEventMgr::EvtParamStruct& p) {
    return std::string(reinterpret_cast<const char*>(p.value), strnlen(reinterpret_cast<const char*>(p.value), 25));
}

}  // namespace

TEST_F(TLogTest, EventParametersAreFilledWhenRecorded) {
    // Wiring comes before the first Build. The links stay wired after the test, which is possible
    // because the object lives as long as the program.
    watchdogStateLinkG.Wire(&neighbours);
    sensorActivityLinkG.Wire(&neighbours);
    struct Case {
        const char* name;
        TEventMgr::EventIdT id;
        bool intWdg;
        u8 port;
        u8 type;
        const char* assertModule;
        u8 kind1;
        std::string text1;
        u8 kind2;
        std::string text2;
    };
    const std::string long26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Ports are numbered from 0 in the program and from 1 in the text, so port 1 with an unlisted
    // type reads "Unknown 2". Text is cut at 25 bytes, which drops the Z of the 26-letter module
    // name.
    const Case cases[] = {
        {"power on after a power-up", TEventMgr::EVT_POWER_ON, false, 0, 0, "", 7, "POR", 7, "POR"},
        {"power on after a watchdog reset", TEventMgr::EVT_POWER_ON, true, 0, 0, "", 7, "INT WDG RST", 7, "POR"},
        {"sensor of an unlisted type on port 2", TEventMgr::EVT_SENSOR_DETECT, false, 1, 99, "", 7, "Unknown 2", 0, ""},
        {"bubbler sensor on port 4", TEventMgr::EVT_SENSOR_TIMEOUT, false, 3, 11, "", 7, "RT5300 4", 0, ""},
        {"assertion with a 26-byte module name", TEventMgr::EVT_ASSERTION_FAILED, false, 0, 0, long26.c_str(), 7,
         long26.substr(0, 25), 7, "123"},
        {"no parameters", TEventMgr::EVT_CLOCK_ADJUSTED, false, 0, 0, "", 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gIntWdg = c.intWdg;
        gPort = c.port;
        gType = c.type;
        // strncpy fills the rest of the buffer with zeros, so a short or empty name leaves nothing
        // of the previous case behind.
        std::strncpy(assertFlNameG, c.assertModule, sizeof(assertFlNameG) - 1);
        std::strncpy(assertFlLineG, "123", sizeof(assertFlLineG) - 1);
        TEventMgr::EvtStruct e;
        ASSERT_TRUE(TEventMgr::Build(c.id, 77, e));
        // The checks run on the decoded record, so they cover the stored form as well as the
        // filling of the parameters.
        u8 bytes[kRec];
        e.Encode(bytes);
        TEventMgr::EvtStruct back = DecodeEvent(bytes);
        EXPECT_EQ(back.id, c.id);
        EXPECT_EQ(back.time, 77u);
        EXPECT_EQ(back.param1.kind, c.kind1);
        EXPECT_EQ(Text(back.param1), c.text1);
        EXPECT_EQ(back.param2.kind, c.kind2);
        EXPECT_EQ(Text(back.param2), c.text2);
    }
    // The sensor port parameter counts ports from 1.
    gPort = 2;
    TEventMgr::EvtStruct e;
    ASSERT_TRUE(TEventMgr::Build(TEventMgr::EVT_SENSOR_REMOVED, 0, e));
    // Here the parameter is a number of kind 1, not text: port 2 is stored as 3.
    EXPECT_EQ(e.param1.kind, 1);
    EXPECT_EQ(e.param1.value[0], 3);
    // These buffers are global, so they are cleared to keep later tests from seeing this module
    // name.
    std::memset(assertFlNameG, 0, sizeof(assertFlNameG));
    std::memset(assertFlLineG, 0, sizeof(assertFlLineG));
}

TEST_F(TLogTest, EventNameTableAndIds) {
    EXPECT_EQ(TEventMgr::GetStrTblSz(), 1130u);
    std::vector<u8> table(1130);
    ASSERT_TRUE(TEventMgr::BuildEvtStrTbl(table.data(), 1130));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&table[0])), "Assertion Failed");
    EXPECT_EQ(table[1129], 0);
    // The last name has 17 characters and a zero, so it starts at 1112 and its zero is byte 1129,
    // the end of the table.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&table[1130 - 18])), "Destru. Param Chg");
    EXPECT_EQ(TEventMgr::GetEvtStrId(TEventMgr::EVT_POWER_ON), 674);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    // Out of range: a table too small, an id of 70.
    EXPECT_FALSE(TEventMgr::BuildEvtStrTbl(table.data(), 1129));
    TEventMgr::EvtStruct e;
    EXPECT_FALSE(TEventMgr::Build(TEventMgr::EventIdT(70), 0, e));
    auto log = StartEventLog();
    // The table kept in SRAM with its CRC, rebuilt when the CRC is wrong.
    const TSramDriver::SramBlksT names = TSramDriver::SRAM_BLK_EVENT_LOG_NAMES;
    std::vector<u8> kept = Block(names);
    // The block is longer than the names, so only its first 1130 bytes are compared with the
    // table.
    EXPECT_EQ(std::vector<u8>(kept.begin(), kept.begin() + 1130), table);
    // One changed byte makes the stored CRC wrong, which is what causes the rebuild. The
    // comparison after it takes in the whole block, so the CRC must be back too.
    PutSram(sramG.GetBlkStartAddr(names) + 3, {'X'});
    ASSERT_TRUE(log->CreateStringTable(0));
    EXPECT_EQ(Block(names), kept);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_DESTRU_PARAM_CHG), 0);
    // Cleared so that the assertion found below can only come from the call with id 70.
    TAssertRecorder::Clear();
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EventIdT(70)), 0);
    EXPECT_TRUE(TAssertRecorder::Has("'TEventLog'"));
}

TEST_F(TLogTest, EventsBeforeStartUpAreNotRecorded) {
    TEventLog log(sramG);
    // An event added before FileStartup is dropped and not held back: after the start-up even a
    // move of the stage puts nothing in the file.
    log.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    log.FileStartup();
    ASSERT_TRUE(log.IsStarted());
    ASSERT_TRUE(log.StoreToFlash());
    EXPECT_EQ(log.Info().Used(0), 0u);
    EXPECT_EQ(log.GetEvtOccurance(TEventMgr::EVT_POWER_ON), 0);
    log.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    ASSERT_TRUE(log.StoreToFlash());
    EXPECT_EQ(log.GetEvtOccurance(TEventMgr::EVT_POWER_ON), 1);
    // Just one record is in the file, so the early event did not come along with the second one.
    EXPECT_EQ(log.Info().Used(0), kRec);
}

TEST_F(TLogTest, ReadRecordsOldestFirstByEvent) {
    auto log = StartEventLog();
    // The times are one second apart so that the order can be checked. Every third event, from i =
    // 0 on, is a time-out, which gives 10 of them and 20 of the other.
    for (u32 i = 0; i < 30; ++i) {
        TSysClock::Advance(1);
        log->AddEvent(i % 3 == 0 ? TEventMgr::EVT_SENSOR_TIMEOUT : TEventMgr::EVT_POWER_LOW, 1);
    }
    ASSERT_TRUE(log->StoreToFlash());
    // The 10 extra bytes hold no whole record. The 0x77 fill makes it visible that they are
    // cleared.
    std::vector<u8> buf(10 * kRec + 10, 0x77);
    ASSERT_EQ(log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size())), 10);
    u32 first = DecodeEvent(&buf[0]).time;
    for (u32 r = 1; r < 10; ++r) EXPECT_EQ(DecodeEvent(&buf[r * kRec]).time, first + r);
    EXPECT_EQ(buf[10 * kRec], 0);  // the rest of the buffer is cleared

    std::vector<u8> all(40 * kRec);
    // The buffer has room for 40 records, so it is the event filter that limits the result to 10.
    ASSERT_EQ(log->ReadRecords(TEventMgr::EVT_SENSOR_TIMEOUT, all.data(), u32(all.size())), 10);
    for (u32 r = 0; r < 10; ++r) EXPECT_EQ(DecodeEvent(&all[r * kRec]).id, TEventMgr::EVT_SENSOR_TIMEOUT);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_POWER_LOW), 20);
}

TEST_F(TLogTest, UpkeepMovesTheStageOnceADayAndKeepsTheExtendedMode) {
    auto log = StartEventLog();
    AddEvents(*log, 3);
    // The upkeep moves the stage only when more than a day has passed: at 86400 seconds the file
    // is still empty, one second later it holds the three records.
    TSysClock::Advance(86400);
    ASSERT_TRUE(log->CheckFile());
    EXPECT_EQ(log->Info().Used(0), 0u);
    TSysClock::Advance(1);
    ASSERT_TRUE(log->CheckFile());
    EXPECT_EQ(log->Info().Used(0), 3 * kRec);

    ASSERT_TRUE(log->EnableExtEvtLog(1));
    // Enabling succeeds, but the query does not report the mode in this run. The setting is in the
    // log's info, where the restarted log finds it.
    EXPECT_FALSE(log->IsExtEvtLogModeEnabled());
    // The old log is destroyed before the new one starts. Assigning directly would have both alive
    // for a moment on the same SRAM and file.
    log.reset();
    log = StartEventLog();
    EXPECT_EQ(log->Info().extEventMode, 1);
    ASSERT_TRUE(log->EraseFile());
    // Erasing the file also resets the stored mode.
    EXPECT_EQ(log->Info().extEventMode, 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
