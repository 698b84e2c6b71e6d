// The programming menu, its edit copy and the data-logging program screens,
// driven by keys through the UI object; results read from the live program,
// the events and the signals it published.
#include "TProgrammingHarness.h"
#include "TSensor.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateProgramming.h"
#include "ZpkSignals.h"

namespace {

using Sigs = std::vector<u16>;
constexpr u32 kDestroyed = TEventIds::EVT_DESTRU_PARAM_CHG;

class Programming : public TProgrammingHarness {};

// G1 up to the question: the logger's supply voltage checked in "Select
// Channels", then back out until the programming menu closes.
const char* const kAddSupplyChannel = "R R R R R L L L";

TEST_F(Programming, LeavingWithoutChangeStoresAndPublishesNothing) {
    const u16 id = TPgmFile::GetPgm()->GetPgmID();
    Keys("R");
    ASSERT_NE(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_TRUE(Shows(L"Datalog Programming"));
    Keys("R L L");  // into Datalog Programming and out of Programming
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_EQ(TPgmFile::GetPgm()->GetPgmID(), id);
    EXPECT_EQ(m_probe->Drain(), Sigs{});
    EXPECT_TRUE(m_events.empty());
}

TEST_F(Programming, AddingAChannelAsksAndYesStoresIt) {
    Keys(kAddSupplyChannel);
    // The question comes after the programming menu closed; the copy waits.
    EXPECT_TRUE(Shows(L"Warning")) << Dump();
    EXPECT_TRUE(Shows(L"The program change requires"));
    EXPECT_NE(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_EQ(Chan(0).source, DATA_SRC_NONE);
    Keys("R");
    const TPgmSettings::LogChanStruct ch = Chan(0);
    EXPECT_EQ((std::vector<u8>{ch.source, ch.sensorType, ch.param, ch.logIntvl, ch.alarmLogIntvl}),
              (std::vector<u8>{DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE, 15, 15}));
    EXPECT_EQ(m_events, std::vector<u32>{kDestroyed});
    // A channel's sensor type changed (a free channel has none): announced
    // at the question and again after "Yes".
    EXPECT_EQ(m_probe->Drain(), (Sigs{SENSOR_CONFIG_CHANGED_SIG, PGM_CHANGED_SIG, SENSOR_CONFIG_CHANGED_SIG}));
    EXPECT_EQ(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_TRUE(AtMainMenu());
}

TEST_F(Programming, NoMenuAndStatusAtTheQuestionKeepTheLiveProgram) {
    for (const char* answer : {"L", "M", "S"}) {
        SCOPED_TRACE(answer);
        const u16 id = TPgmFile::GetPgm()->GetPgmID();
        Keys(kAddSupplyChannel);
        ASSERT_TRUE(Shows(L"The program change requires"));
        Keys(answer);
        EXPECT_EQ(TPgmFile::GetPgm()->GetPgmID(), id);
        EXPECT_EQ(Chan(0).source, DATA_SRC_NONE);
        EXPECT_TRUE(m_events.empty());
        EXPECT_EQ(m_probe->Drain(), Sigs{SENSOR_CONFIG_CHANGED_SIG});
        EXPECT_EQ(TUiStateProgramming::MyPgm(), nullptr);
        // Status from the main menu's stand-in opens a status screen.
        if (!AtMainMenu()) TUiStateMgr::MainMenu();
        Settle();
    }
}

TEST_F(Programming, AnIntervalChangeIsStoredWithoutAQuestion) {
    Live([](TPgmSettings& p) { AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    // G2: Logging Intervals, the supply row, 15 -> 20 and 15 -> 12, OK.
    Keys("R R D R R U > D R");
    EXPECT_TRUE(Shows(L"20, 12")) << Dump();
    Keys("L L L");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(Chan(0).logIntvl, 20);
    EXPECT_EQ(Chan(0).alarmLogIntvl, 12);
    EXPECT_EQ(m_probe->Drain(), Sigs{PGM_CHANGED_SIG});
    EXPECT_TRUE(m_events.empty());
}

TEST_F(Programming, RemovingAChannelAsksAndAfterAPortChangeTheTextIsShownOnce) {
    Live([](TPgmSettings& p) { AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    // Unchecking the logged channel; a port assignment happened meanwhile.
    Keys("R R R R R");
    TUiStateDatalogProgram::PutChangeportAssignment(1);
    Keys("L L L");
    EXPECT_TRUE(Shows(L"Changing Sensor Port")) << Dump();
    Keys("L");
    EXPECT_EQ(Chan(0).source, DATA_SRC_LOGGER);
    Keys("R R R R R L L L");
    EXPECT_TRUE(Shows(L"The program change requires")) << Dump();
    Keys("R");
    EXPECT_EQ(Chan(0).source, DATA_SRC_NONE);
}

// An editor under the open menu stores a destructive change early (the
// port assignment does): "Yes" must leave it a copy to go on with.
TEST_F(Programming, YesOnAnEarlySaveKeepsACopyForTheOpenScreens) {
    Keys("R");
    TPgmSettings* copy = TUiStateProgramming::MyPgm();
    AddChan(*copy, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_RAIN);
    TUiState* question = TUiStateProgramming::SaveMyPgm(0);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(TUiStateMgr::State(question));
    Settle();
    Keys("R");
    ASSERT_NE(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_EQ(Chan(0).param, PARAM_RAIN);
    EXPECT_EQ(TUiStateProgramming::MyPgm()->GetPgmID(), TPgmFile::GetPgm()->GetPgmID());
    EXPECT_TRUE(Shows(L"Datalog Programming"));
    Keys("R L L");
    EXPECT_TRUE(AtMainMenu());
}

// A PC can write what the screens cannot: the copy no longer verifies when
// the menu closes. The user gets a notice, the live program stays.
TEST_F(Programming, ACopyThatNoLongerVerifiesShowsANoticeAndKeepsTheLiveProgram) {
    const u16 id = TPgmFile::GetPgm()->GetPgmID();
    Keys("R");
    TUiStateProgramming::MyPgm()->Wr8(TPgmSettings::OFF_LOG_CHAN, 7);  // no such source
    Keys("L");
    EXPECT_TRUE(Shows(L"Setting failed")) << Dump();
    EXPECT_EQ(TUiStateProgramming::MyPgm(), nullptr);
    Keys("R");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(TPgmFile::GetPgm()->GetPgmID(), id);
    EXPECT_EQ(m_probe->Drain(), Sigs{});
}

TEST_F(Programming, ANewPortChannelTakesItsSiblingsIntervalsALoggerChannelTheDefaults) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
        AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE, 5, 5);
        AddChan(p, 1, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL, 5, 1);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    TPgmSettings* copy = nullptr;
    Keys("R R R");  // the channel source list: QM4820, Sensor 1
    copy = TUiStateProgramming::MyPgm();
    ASSERT_TRUE(Shows(L"Sensor 1")) << Dump();
    // Sensor 1's check list: check velocity.
    Keys("D R");
    const int velocity = List()->ButtonIxByTag(PARAM_VELOCITY);
    ASSERT_GE(velocity, 0) << Dump();
    List()->SelectedIx(velocity);
    Keys("R L");
    // The logger's list: check rain.
    Keys("R R D R L");
    bool sawVelocity = false, sawRain = false;
    for (u8 c = 0; c < 16; ++c) {
        TPgmSettings::LogChanStruct ch;
        if (!copy->GetLogChanSetupInfo(c, ch)) continue;
        if (ch.param == PARAM_VELOCITY) {
            sawVelocity = true;
            EXPECT_EQ(ch.logIntvl, 5);
            EXPECT_EQ(ch.alarmLogIntvl, 1);
        }
        if (ch.param == PARAM_RAIN) {
            sawRain = true;
            EXPECT_EQ(ch.logIntvl, 15);
            EXPECT_EQ(ch.alarmLogIntvl, 15);
        }
    }
    EXPECT_TRUE(sawVelocity);
    EXPECT_TRUE(sawRain);
}
}  // namespace
