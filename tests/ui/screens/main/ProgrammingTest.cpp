// The programming menu, its edit copy and the data-logging program screens,
// driven by keys through the UI object; results read from the live program,
// the events and the signals it published.
#include "TGenSettings.h"
#include "TProgrammingHarness.h"
#include "TSensor.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateProgramming.h"
#include "ZpkSignals.h"

namespace {

using Sigs = std::vector<u16>;
using Tags = std::vector<long>;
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
    // at the question and again after "Yes", a notice that a subscriber
    // still holding the first (the probe runs its queue only here) is not
    // given twice.
    EXPECT_EQ(m_probe->Drain(), (Sigs{SENSOR_CONFIG_CHANGED_SIG, PGM_CHANGED_SIG}));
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

// The copy stops verifying while the question is shown (validity follows
// the connected module's calibration): "Yes" tells so and stores nothing.
TEST_F(Programming, YesOnACopyThatNoLongerVerifiesShowsANotice) {
    const u16 id = TPgmFile::GetPgm()->GetPgmID();
    Keys(kAddSupplyChannel);
    ASSERT_TRUE(Shows(L"The program change requires"));
    TUiStateProgramming::MyPgm()->Wr8(TPgmSettings::OFF_LOG_CHAN + 5, 7);
    Keys("R");
    EXPECT_TRUE(Shows(L"Setting failed")) << Dump();
    Keys("R");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(TUiStateProgramming::MyPgm(), nullptr);
    EXPECT_EQ(TPgmFile::GetPgm()->GetPgmID(), id);
    EXPECT_TRUE(m_events.empty());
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

// Sixteen channels: Kir-Van's twelve on port 1 and four of the Pirel on port 2.
void SixteenChannels(TPgmSettings& p) {
    ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
    ASSERT_TRUE(p.PutSensorTypeFromPortAssign(1, SENSOR_PIREL));
    const TDataDef::SensorDefStruct* kv = TDataDef::GetSensorDef(SENSOR_KIRVAN);
    const TDataDef::SensorDefStruct* pi = TDataDef::GetSensorDef(SENSOR_PIREL);
    u8 c = 0;
    for (u32 i = 0; i < kv->numParams; ++i) {
        TPgmSettings::LogChanStruct ch{DATA_SRC_PORT1, SENSOR_KIRVAN, static_cast<u8>(kv->params[i]), 15, 15};
        ASSERT_TRUE(p.PutLogChanSetupInfo(c++, ch));
    }
    for (u32 i = 0; c < 16; ++i) {
        TPgmSettings::LogChanStruct ch{DATA_SRC_PORT2, SENSOR_PIREL, static_cast<u8>(pi->params[i]), 15, 15};
        ASSERT_TRUE(p.PutLogChanSetupInfo(c++, ch));
    }
}

TEST_F(Programming, ASeventeenthChannelIsRefusedAndTheHeadingCountsDown) {
    Live(SixteenChannels);
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_PIREL);
    Keys("R R R D D R");  // Sensor 2's check list
    TScreenView v = Screen();
    ASSERT_EQ(v.title, "Select Channels");
    EXPECT_NE(v.headings[0].find("16 / 16"), std::string::npos) << v.text;
    const long unchecked = v.rows[4].tag;
    Keys("Dx4 R");
    EXPECT_FALSE(Screen().Row(unchecked)->checked);
    EXPECT_EQ(TUiStateProgramming::MyPgm()->GetNumLogChannels(DATA_SRC_ALL), 16u);
    // Menu and Status do not leave a check list.
    Keys("M S");
    EXPECT_EQ(Screen().title, "Select Channels");
    Keys("Ux4 R");  // uncheck the first
    v = Screen();
    EXPECT_NE(v.headings[0].find("15 / 16"), std::string::npos) << v.text;
    Keys("Dx4 R");
    EXPECT_TRUE(Screen().Row(unchecked)->checked);
    EXPECT_NE(Screen().headings[0].find("16 / 16"), std::string::npos);
}

TEST_F(Programming, APortRowSetsEveryChannelOfThePortALoggerRowOnlyItsChannel) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
        AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE);
        AddChan(p, 1, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_RAIN);
        AddChan(p, 2, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL, 5, 1);
        AddChan(p, 3, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_VELOCITY, 5, 1);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    Keys("R R D R");
    EXPECT_EQ(Screen().Tags(), (Tags{165, 166, 1}));
    Keys("D D R U > U R");  // Sensor 1: 5 -> 6, 1 -> 2
    Keys("U R U > U R");    // rain: 15 -> 20 twice
    const TScreenView v = Screen();
    EXPECT_EQ(v.Row(1)->Text(1), "6, 2") << v.text;
    EXPECT_EQ(v.Row(166)->Text(1), "20, 20");
    EXPECT_EQ(v.Row(165)->Text(1), "15, 15");
    TPgmSettings::LogChanStruct ch;
    TUiStateProgramming::MyPgm()->GetLogChanSetupInfo(3, ch);
    EXPECT_EQ(ch.param, PARAM_VELOCITY);
    EXPECT_EQ(ch.logIntvl, 6);
    EXPECT_EQ(ch.alarmLogIntvl, 2);
}

TEST_F(Programming, APortWhoseDetectedSensorDiffersIsDisabledInBothLists) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
        AddChan(p, 0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);
    Keys("R R R");
    EXPECT_EQ(Screen().Tags(), (Tags{0, 1}));
    EXPECT_EQ(Screen().EnabledTags(), Tags{0});
    // The lists follow the detected sensor on the next UI tick.
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    Keys("~");
    EXPECT_EQ(Screen().EnabledTags(), (Tags{0, 1}));
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);
    Keys("L D R");
    EXPECT_EQ(Screen().Tags(), Tags{1});
    EXPECT_EQ(Screen().EnabledTags(), Tags{});
}

TEST_F(Programming, IntervalTextsAndMinutes) {
    // 198 ("15 mins") and unknown ids take the default; unknown minutes the first entry.
    const struct {
        u32 text;
        u8 minutes;
    } kCases[] = {{190, 1}, {196, 10}, {197, 12}, {198, 15}, {199, 20}, {201, 60}, {1, 15}};
    for (const auto& c : kCases) {
        EXPECT_EQ(TUiStateDatalogProgram::GetLoggingIntervalIndex(static_cast<ELngMess>(c.text)), c.minutes) << c.text;
    }
    EXPECT_EQ(TUiStateDatalogProgram::GetLoggingIntervalEnumIndex(60), 11);
    EXPECT_EQ(TUiStateDatalogProgram::GetLoggingIntervalEnumIndex(7), 0);
}


// Opened elsewhere (the totalizer, pacing and I/O screens add channels so),
// the screen edits a private copy and asks its own question when it closes.
TEST_F(Programming, WithoutTheMenuAPrivateCopyIsStoredOnlyAfterItsOwnQuestion) {
    Open(new TUiStateDatalogProgram());
    Keys("R R R L L");  // the supply voltage checked, out of the screen
    EXPECT_TRUE(Shows(L"The program change requires")) << Dump();
    ASSERT_NE(TUiStateDatalogProgram::PrivatePgm(), nullptr);
    Keys("L");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(TUiStateDatalogProgram::PrivatePgm(), nullptr);
    EXPECT_EQ(Chan(0).source, DATA_SRC_NONE);
    Open(new TUiStateDatalogProgram());
    Keys("R R R L L R");
    EXPECT_EQ(Chan(0).source, DATA_SRC_LOGGER);
    EXPECT_EQ(TUiStateDatalogProgram::PrivatePgm(), nullptr);
}

// A sibling a PC wrote with intervals that do not divide an hour: the new
// channel takes the default intervals instead of being refused.
TEST_F(Programming, ASiblingWithRefusedIntervalsGivesTheDefaults) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
        AddChan(p, 0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
        p.Wr8(TPgmSettings::OFF_LOG_CHAN + 3, 7);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    Keys("R R R D R D R");  // Sensor 1's check list: velocity
    TPgmSettings::LogChanStruct ch;
    ASSERT_TRUE(TUiStateProgramming::MyPgm()->GetLogChanSetupInfo(1, ch));
    EXPECT_EQ(ch.param, PARAM_VELOCITY);
    EXPECT_EQ(ch.logIntvl, 15);
    EXPECT_EQ(ch.alarmLogIntvl, 15);
}

TEST_F(Programming, AnEnabledModuleInputIsListedByItsParameterAndLogged) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutAIChanEn(0, 1));
        ASSERT_TRUE(p.PutAIChanParamType(0, PARAM_LEVEL));
    });
    Keys("R R R");
    EXPECT_EQ(Screen().Tags(), (Tags{0, 5}));
    EXPECT_EQ(Screen().Row(5)->Text(0), "RT5400");
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), Tags{PARAM_IO_ANALOG_IN_1});
    EXPECT_EQ(v.rows[0].Text(0), "Level IO 1");
    Keys("R L D R");  // checked; Logging Intervals
    const TPgmSettings::LogChanStruct ch = Chan(0);
    TPgmSettings::LogChanStruct mine;
    ASSERT_TRUE(TUiStateProgramming::MyPgm()->GetLogChanSetupInfo(0, mine));
    EXPECT_EQ((std::vector<u8>{mine.source, mine.sensorType, mine.param}),
              (std::vector<u8>{DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, PARAM_IO_ANALOG_IN_1}));
    EXPECT_EQ(ch.source, DATA_SRC_NONE);
    EXPECT_EQ(Screen().Tags(), Tags{516});
    EXPECT_EQ(Screen().Row(516)->Text(0), "RT5400 (Level IO 1)");
}

class LockedProgramming : public Programming {
protected:
    void Arrange() override {
        Programming::Arrange();
        genSettingsG.PutUsrPwd(1234);
    }
    void TearDown() override {
        genSettingsG.PutUsrPwd(0);
        Programming::TearDown();
    }
};

TEST_F(LockedProgramming, ReadOnlyRowsAreGreyedAndNothingIsStored) {
    const u16 id = TPgmFile::GetPgm()->GetPgmID();
    Keys("R L");  // Skip at the unlock prompt opens Programming read-only
    EXPECT_EQ(Screen().title, "Programming");
    EXPECT_EQ(Screen().EnabledTags(), Tags{});
    Keys("L");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(TPgmFile::GetPgm()->GetPgmID(), id);
    EXPECT_EQ(m_probe->Drain(), Sigs{});
}

}  // namespace
