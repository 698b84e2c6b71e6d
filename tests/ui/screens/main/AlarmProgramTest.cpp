// System and channel alarm programming through the keys: what reaches the
// edit copy and the live program, and what the lists offer.
#include <cstring>

#include "TFixedPointEdit.h"
#include "TGenSettings.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TProgrammingHarness.h"
#include "TUiStateAlarmProgram.h"
#include "TUiStateProgramming.h"
#include "ZpkSignals.h"

namespace {

using Sigs = std::vector<u16>;
using Tags = std::vector<long>;

class AlarmProgram : public TProgrammingHarness {
protected:
    static void AddSys(TPgmSettings& p, u8 slot, u8 kind, u32 action) {
        TPgmSettings::SysAlarmStruct a{kind, action};
        ASSERT_TRUE(p.PutSysAlarm(slot, a));
    }
    static void AddChanAlarm(TPgmSettings& p, u8 slot, u8 chan, u8 type, f32 trigger, u32 action = 0) {
        TPgmSettings::ChanAlarmStruct a{chan, type, trigger, 0.0f, 1, action};
        ASSERT_TRUE(p.PutChanAlarm(slot, a));
    }
    static std::vector<u8> LiveBytes(u32 off, u32 n) {
        const u8* b = TPgmFile::GetPgm()->PgmPtr() + off;
        return std::vector<u8>(b, b + n);
    }
};

// Programming, Alarm Programming, System Alarms.
const char* const kSysList = "R D R D R";
// Programming, Alarm Programming, Channel Alarms.
const char* const kChanList = "R D R R";

TEST_F(AlarmProgram, ASystemAlarmAddedIsStoredSilentlyWhenProgrammingCloses) {
    Keys(kSysList);
    EXPECT_EQ(Screen().title, "System Alarms");
    EXPECT_EQ(Screen().SelectedTag(), 606);
    Keys("R");  // the type step: Low Main power checked
    EXPECT_EQ(Screen().title, "Add System Alarm");
    Keys("R");  // the action step: Log Only
    EXPECT_EQ(Screen().SelectedTag(), 0);
    Keys("R");
    EXPECT_EQ(Screen().title, "System Alarms");
    EXPECT_EQ(Screen().Tags(), (Tags{606, 0}));
    EXPECT_EQ(TPgmFile::GetPgm()->GetNumSystemAlarms(), 0u);
    Keys("L L L");
    EXPECT_TRUE(AtMainMenu());
    EXPECT_EQ(LiveBytes(619, 5), (std::vector<u8>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_probe->Drain(), Sigs{PGM_CHANGED_SIG});
    EXPECT_TRUE(m_events.empty());
}

TEST_F(AlarmProgram, ThirtyTwoSystemAlarmsDisableAddNewAndKindTwoIsListedByName) {
    Live([](TPgmSettings& p) {
        for (u8 a = 0; a < 32; ++a) AddSys(p, a, a == 5 ? 2 : 0, 0);
    });
    Keys(kSysList);
    const TScreenView v = Screen();
    ASSERT_FALSE(v.headings.empty());
    EXPECT_NE(v.headings[0].find("32 / 32"), std::string::npos) << v.text;
    ASSERT_NE(v.Row(606), nullptr);
    EXPECT_FALSE(v.Row(606)->enabled);
    EXPECT_TRUE(v.Row(31) != nullptr && v.Row(31)->Text(0) == "Sensor ID Error") << v.text;
}

TEST_F(AlarmProgram, TheTypeStepNeverOffersKindTwoAndModelZeroHasNoInternalInputsOrOutputs) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutDOIntChanEn(0, 1));
        ASSERT_TRUE(p.PutACRelayIntChanEn(1, 1));
    });
    Keys(kSysList);
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (Tags{0, 1, 5, 6, 7, 8}));
    EXPECT_EQ(v.EnabledTags(), (Tags{0, 1}));
    Keys("R");
    // Relay 2 is offered on every model; the internal outputs only on model 1.
    EXPECT_EQ(Screen().Tags(), (Tags{0, 1, 2, 6}));
}

TEST_F(AlarmProgram, OkWithTheStoredActionNoLongerOfferedKeepsIt) {
    Live([](TPgmSettings& p) { AddSys(p, 0, 0, 9); });  // a module relay, module not there
    Keys(kSysList);
    Keys("D R");  // the edit screen, Action selected
    EXPECT_EQ(Screen().title, "Edit Alarm");
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (Tags{0, 1, 2}));
    for (const auto& r : v.rows) EXPECT_FALSE(r.checked) << r.Text(0);
    Keys("R");
    EXPECT_EQ(Screen().title, "Edit Alarm");
    TPgmSettings::SysAlarmStruct a{};
    TUiStateProgramming::MyPgm()->GetSysAlarm(0, a);
    EXPECT_EQ(u32{a.action}, 9u);  // a copy: the record is packed
}

TEST_F(AlarmProgram, DeletingASystemAlarmStoresAtOnceAndErasesTheAlarmLog) {
    Live([](TPgmSettings& p) {
        AddSys(p, 0, 0, 0);
        AddSys(p, 1, 1, 2);
    });
    Keys(kSysList);
    Keys("D R U R");  // the first alarm's edit screen, Delete
    EXPECT_EQ(Screen().title, "System Alarms");
    EXPECT_EQ(TPgmFile::GetPgm()->GetNumSystemAlarms(), 1u);
    EXPECT_EQ(LiveBytes(619, 1), std::vector<u8>{1});
    EXPECT_EQ(m_steps, (std::vector<u32>{IDestroyStep::DESTROY_ALARM_LOG_ERASE, IDestroyStep::DESTROY_ALARM_STATUS}));
    EXPECT_EQ(m_probe->Drain(), Sigs{PGM_CHANGED_SIG});
}

// A deletion with a channel change pending would erase the data log with
// no question: it asks, and "No" drops the deletion with the other edits.
TEST_F(AlarmProgram, ADeletionBesideAPendingChannelChangeAsksFirst) {
    Live([](TPgmSettings& p) { AddSys(p, 0, 0, 0); });
    Keys("R R R R R L L");  // the logger's supply voltage checked, back to Programming
    Keys("D R D R D R U R");
    EXPECT_TRUE(Shows(L"The program change requires")) << Dump();
    Keys("L");
    EXPECT_EQ(Screen().title, "System Alarms");
    EXPECT_EQ(Screen().Tags(), (Tags{606, 0}));
    EXPECT_EQ(TPgmFile::GetPgm()->GetNumSystemAlarms(), 1u);
    EXPECT_EQ(TUiStateProgramming::MyPgm()->GetNumLogChannels(DATA_SRC_ALL), 0u);
    EXPECT_TRUE(m_steps.empty());
    EXPECT_TRUE(m_events.empty());
}

TEST_F(AlarmProgram, AChannelAlarmOnTheSupplyVoltageAndItsDeletion) {
    Live([](TPgmSettings& p) { AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    Keys(kChanList);
    EXPECT_EQ(Screen().title, "Channel Alarms");
    Keys("R");  // Select Source: the channel checked
    EXPECT_EQ(Screen().SelectedTag(), 0);
    EXPECT_TRUE(Screen().Row(0)->checked);
    Keys("R D R");  // Low
    EXPECT_EQ(Screen().title, "Add Channel Alarm");
    Keys("#115 R #05 R R");  // trigger 11.5 V, deadband 0.5 V, Log Only
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Channel Alarms") << v.text;
    ASSERT_NE(v.Row(0), nullptr) << v.text;
    EXPECT_EQ(v.Row(0)->texts, (std::vector<std::string>{"Pwr Sply", "Log Only", "11.5 volts", "Low"})) << v.text;
    Keys("L L L");
    ASSERT_TRUE(AtMainMenu());
    std::vector<u8> want = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const f32 trigger = 11.5f, deadband = 0.5f;
    std::memcpy(&want[2], &trigger, 4);
    std::memcpy(&want[6], &deadband, 4);
    EXPECT_EQ(LiveBytes(107, 16), want);
    // G5: Delete and Yes free the slot at once and erase the alarm log.
    m_steps.clear();
    Keys(kChanList);
    Keys("D R");
    EXPECT_EQ(Screen().SelectedTag(), 378);
    Keys("U R");
    EXPECT_TRUE(Shows(L"Deleting alarm invalidates")) << Dump();
    Keys("R");
    EXPECT_EQ(Screen().title, "Channel Alarms");
    EXPECT_EQ(LiveBytes(107, 1), std::vector<u8>{255});
    EXPECT_EQ(m_steps, (std::vector<u32>{IDestroyStep::DESTROY_ALARM_LOG_ERASE, IDestroyStep::DESTROY_ALARM_STATUS}));
}

TEST_F(AlarmProgram, ARainChannelGetsOnlyRateOfChangeAndThePeriodStep) {
    Live([](TPgmSettings& p) { AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_RAIN); });
    Keys(kChanList);
    Keys("R R");
    TScreenView v = Screen();
    EXPECT_EQ(v.EnabledTags(), Tags{4});
    EXPECT_EQ(v.SelectedTag(), 4);
    EXPECT_TRUE(v.Row(4)->checked);
    Keys("R R R");  // trigger 0, deadband 0, then the period
    EXPECT_TRUE(Shows(L"Enter the rate of change")) << Dump();
    Keys("R R");
    ASSERT_EQ(Screen().title, "Channel Alarms");
    TPgmSettings::ChanAlarmStruct a{};
    ASSERT_TRUE(TUiStateProgramming::MyPgm()->GetChanAlarm(0, a));
    EXPECT_EQ(a.type, 4);
    EXPECT_EQ(u16{a.ratePeriod}, 1);
    Keys("D R");
    EXPECT_NE(Screen().Row(614), nullptr) << Screen().text;
}

TEST_F(AlarmProgram, ATriggerTypedInMetresIsStoredInInchesAndShownAgainUnchanged) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutAIIntChanParamType(PARAM_LEVEL));
        ASSERT_TRUE(p.PutUnitPref(PARAM_LEVEL, UM_M));
        AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_INT_ANALOG_IN);
    });
    Keys(kChanList);
    Keys("R R R");  // source, High/Low... the first type, into the trigger
    Keys("#150 R R R");  // 1.50 m
    ASSERT_EQ(Screen().title, "Channel Alarms") << Screen().text;
    TPgmSettings::ChanAlarmStruct a{};
    ASSERT_TRUE(TUiStateProgramming::MyPgm()->GetChanAlarm(0, a));
    EXPECT_NEAR(f32{a.trigger}, 1.5f / 0.0254f, 0.01f);
    EXPECT_EQ(Screen().Row(0)->Text(2), "1.50 m") << Screen().text;
}

// Flow is edited between the parameter's own bounds whatever the display
// unit; a level's bounds follow the unit.
TEST_F(AlarmProgram, FlowBoundsStayTheParametersNumbersLevelBoundsAreConverted) {
    Live([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN));
        ASSERT_TRUE(p.PutUnitPref(PARAM_FLOW, UM_LPS));
        ASSERT_TRUE(p.PutUnitPref(PARAM_LEVEL, UM_M));
        AddChan(p, 0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
        AddChan(p, 1, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_FLOW);
    });
    auto bounds = [] {
        auto* w = static_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        const TFixedPointEdit* v = static_cast<TNumericSpinner*>(w->Spinner())->FixedPoint();
        return std::vector<f32>{v->Minimum(), v->Maximum()};
    };
    Keys(kChanList);
    Keys("R D R R");  // the flow channel, Low/Low, the trigger
    EXPECT_EQ(bounds(), (std::vector<f32>{-100000.0f, 100000.0f})) << Dump();
    Keys("L U R R");  // back to the source step, the level channel
    const std::vector<f32> level = bounds();
    EXPECT_NEAR(level[0], -0.254f, 0.01f);
    EXPECT_NEAR(level[1], 33.02f, 0.01f);
    Keys("R");  // the deadband: never below 0
    EXPECT_EQ(bounds()[0], 0.0f);
}

// All 32 slots used, one by a hidden alarm (its module input is off): no
// slot is free, so Add New stays disabled.
TEST_F(AlarmProgram, AddNewNeedsATrulyFreeSlot) {
    Live([](TPgmSettings& p) {
        AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE);
        AddChan(p, 1, DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, PARAM_IO_ANALOG_IN_1);
        for (u8 a = 0; a < 31; ++a) AddChanAlarm(p, a, 0, 1, 5.0f);
        AddChanAlarm(p, 31, 1, 1, 5.0f);
    });
    Keys(kChanList);
    const TScreenView v = Screen();
    EXPECT_NE(v.headings[0].find("31 / 32"), std::string::npos) << v.text;
    EXPECT_FALSE(v.Row(606)->enabled);
}


// File 23 from a PC is verified without its alarm kinds and types: an
// edited record the program refuses leaves the slot as it was and tells so.
TEST_F(AlarmProgram, ARecordThePcWroteAndTheProgramRefusesStaysAndIsNoticed) {
    Live([](TPgmSettings& p) {
        AddChan(p, 0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE);
        AddChanAlarm(p, 0, 0, 1, 5.0f);
        AddSys(p, 0, 0, 0);
        p.Wr8(TPgmSettings::OFF_SYS_ALARM, 12);        // no such kind
        p.Wr8(TPgmSettings::OFF_CHAN_ALARM + 1, 7);    // no such type
    });
    Keys(kSysList);
    EXPECT_EQ(Screen().Row(0)->Text(0), "Unknown");
    Keys("D R R R");  // its action: Log Only again
    EXPECT_TRUE(Shows(L"Setting failed")) << Dump();
    Keys("R");
    EXPECT_EQ(Screen().title, "Edit Alarm");
    EXPECT_EQ(TUiStateProgramming::MyPgm()->Rd8(TPgmSettings::OFF_SYS_ALARM), 12);
    Keys("L L U R");  // back to Alarm Programming, Channel Alarms
    EXPECT_EQ(Screen().Row(0)->Text(3), "---") << Screen().text;
    Keys("D R D D R R");  // its deadband, unchanged
    EXPECT_TRUE(Shows(L"Setting failed")) << Dump();
    Keys("R");
    EXPECT_EQ(Screen().title, "Edit Alarm");
    TPgmSettings::ChanAlarmStruct a{};
    TUiStateProgramming::MyPgm()->GetChanAlarm(0, a);
    EXPECT_EQ(a.type, 7);
    EXPECT_FLOAT_EQ(f32{a.trigger}, 5.0f);
}

}  // namespace
