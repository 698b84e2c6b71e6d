// The alarm object dispatched event by event: limits with their deadbands,
// the latch and arm of system alarms, the actions and the records.
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "AlarmLinks.h"
#include "TAlarmFsm.h"
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMeasureTest.h"
#include "TSampleDriver.h"
#include "TStatusField.h"
#include "ZpkSignals.h"

namespace {

class TDrivenAlarm : public TAlarmFsm {
public:
    TDriven m_driven;

protected:
    void PostCycle() override { m_driven.Post(CYCLE_SIG); }
    void PostWake() override { m_driven.Post(ALARM_WAKE_SIG); }
};

struct TFakeIo : IAlarmIo, ISensorTimeout {
    u8 intLevel[2] = {0, 0};
    bool modPresent = true;
    u8 modLevel[4] = {0, 0, 0, 0};
    bool testMode = false;
    u8 timeout = 0;
    std::function<void()> onModuleRead;
    std::vector<std::pair<u32, bool>> intCalls;
    std::vector<std::pair<u32, bool>> modCalls;
    void UpdateIntAlarmActions(u32 a, bool on) override { intCalls.push_back({a, on}); }
    bool GetDODIACRTestMode() override { return testMode; }
    bool GetDIChannelPinValue(u8 c, u8& level) override {
        level = intLevel[c];
        return true;
    }
    void UpdateModAlarmActions(u32 a, bool on) override { modCalls.push_back({a, on}); }
    bool ReadDIPin(u8 c, u8& level) override {
        if (onModuleRead) onModuleRead();
        level = modLevel[c];
        return modPresent;
    }
    u8 EnableSnsrTimoutAlarm() override { return timeout; }
    bool IntOn(u32 action) const {
        for (auto it = intCalls.rbegin(); it != intCalls.rend(); ++it)
            if (it->first == action) return it->second;
        return false;
    }
};

constexpr u32 kNowTime = 100000;

class AlarmFsmTest : public TMeasureTest {
protected:
    void SetUp() override {
        TMeasureTest::SetUp();
        m_io = TFakeIo();
        alarmIoLinkG.Wire(&m_io);
        sensorTimeoutLinkG.Wire(&m_io);
        // The alarm's own sampler state back to off (an earlier test in the
        // process may have left it on), then the line low.
        sampleG.SetInhibit(0);
        sampleG.SetInhibit(1);
        // No channel has a value yet: the first cycle sees none of an
        // earlier test's.
        dataLogG.ClearNowTimestamps();
        TStatusField::SetPwrSupplyStatus(0);
        // Channel 0: the logger's supply voltage, in one unit only.
        TPgmSettings::LogChanStruct c{0, 3, 0, 15, 15};
        ASSERT_TRUE(Pgm().PutLogChanSetupInfo(0, c));
        TPgmSettings::LogChanStruct t{1, SENSOR_PH, PARAM_TEMPERATURE, 15, 15};
        m_tempChan = Pgm().PutLogChanSetupInfo(1, t);
    }
    void TearDown() override {
        WireAlarmStandIns();
        SetModel(0);
        TMeasureTest::TearDown();
    }
    void ChanAlarm(u8 slot, u8 chan, u8 type, f32 trigger, f32 deadband, u32 action) {
        TPgmSettings::ChanAlarmStruct a{chan, type, trigger, deadband, 15, action};
        ASSERT_TRUE(Pgm().PutChanAlarm(slot, a));
    }
    void SysAlarm(u8 slot, u8 id, u32 action) {
        TPgmSettings::SysAlarmStruct a{id, action};
        ASSERT_TRUE(Pgm().PutSysAlarm(slot, a));
    }
    // Starts the object on the program and runs its first cycle.
    void Start() {
        ApplyPgm();
        m_fsm.init();
        TAssertRecorder::Clear();  // an object that is not started cannot subscribe
        Run();
    }
    void Run() {
        QP::QSignal s;
        while (m_fsm.m_driven.Take(s)) Send(m_fsm, s);
    }
    // A value on a channel, then one evaluation at the minute.
    void Value(u8 chan, f32 v) {
        dataLogG.SetNow(kNowTime, chan, v);
        Minute();
    }
    void Minute() {
        Send(m_fsm, MINUTE_SIG);
        Run();
    }
    bool Bit(u32 n) { return (m_fsm.ReadASR() >> n) & 1u; }
    u16 Records(TAlarmLog::ALogTypeT kind, u8 slot) {
        aLogG.StoreToFlash();  // counted once in the file
        return aLogG.GetLogOccurance(kind, slot);
    }

    TDrivenAlarm m_fsm;
    TFakeIo m_io;
    bool m_tempChan = false;
};

}  // namespace

TEST_F(AlarmFsmTest, ChannelLimitsHoldTheirDeadband) {
    struct Step {
        f32 value;
        bool low;
        bool high;
    };
    ChanAlarm(0, 0, 1, 10.0f, 2.0f, 0);  // low
    ChanAlarm(1, 0, 2, 10.0f, 2.0f, 0);  // high
    Start();
    const Step steps[] = {{10.5f, false, true}, {10.0f, true, true}, {11.9f, true, true}, {12.0f, true, true},
                          {12.1f, false, true}, {8.1f, true, true},  {8.0f, true, true},  {7.9f, true, false}};
    u16 lowRecords = 0;
    for (const Step& s : steps) {
        const bool wasLow = Bit(0);
        Value(0, s.value);
        EXPECT_EQ(Bit(0), s.low) << s.value;
        EXPECT_EQ(Bit(1), s.high) << s.value;
        lowRecords = u16(lowRecords + (wasLow != s.low));
    }
    EXPECT_EQ(Records(TAlarmLog::ALOG_CHANNEL, 0), lowRecords);
    EXPECT_EQ(Records(TAlarmLog::ALOG_CHANNEL, 1), 2u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(AlarmFsmTest, TriggerInTheBaseUnitDeadbandInTheShownUnit) {
    ASSERT_TRUE(m_tempChan);
    ASSERT_TRUE(Pgm().PutUnitPref(PARAM_TEMPERATURE, UM_DEG_F));
    ChanAlarm(0, 1, 1, 20.0f, 9.0f, 0);  // 20 C low, released 9 F (5 C) above
    Start();
    Value(1, 20.0f);
    EXPECT_TRUE(Bit(0));
    Value(1, 24.9f);
    EXPECT_TRUE(Bit(0));
    Value(1, 25.1f);
    EXPECT_FALSE(Bit(0));
}

TEST_F(AlarmFsmTest, NoNowValueKeepsTheState) {
    ChanAlarm(0, 0, 2, 10.0f, 1.0f, 0);
    Start();
    Value(0, 11.0f);
    ASSERT_TRUE(Bit(0));
    dataLogG.ClearNowTimestamps();
    Minute();
    EXPECT_TRUE(Bit(0));
    EXPECT_EQ(Records(TAlarmLog::ALOG_CHANNEL, 0), 1u);
}

TEST_F(AlarmFsmTest, AnActionStaysOnWhileOneOfItsAlarmsIs) {
    ChanAlarm(0, 0, 2, 10.0f, 0.0f, TAlarmFsm::ACTION_TRIGGER_SAMPLER);
    ChanAlarm(1, 0, 2, 20.0f, 0.0f, TAlarmFsm::ACTION_TRIGGER_SAMPLER);
    Start();
    EXPECT_FALSE(sampleG.IsLineEnabled());
    Value(0, 25.0f);
    EXPECT_TRUE(sampleG.IsLineEnabled());
    Value(0, 15.0f);  // the second released, the first still active
    EXPECT_TRUE(sampleG.IsLineEnabled());
    Value(0, 5.0f);
    EXPECT_FALSE(sampleG.IsLineEnabled());
    // The last alarms deleted: the action is off at the next cycle.
    Value(0, 25.0f);
    ASSERT_TRUE(sampleG.IsLineEnabled());
    TPgmSettings::ChanAlarmStruct none{0xFF, 0, 0, 0, 15, 0};
    ASSERT_TRUE(Pgm().PutChanAlarm(0, none));
    ASSERT_TRUE(Pgm().PutChanAlarm(1, none));
    ApplyPgm();
    Send(m_fsm, PGM_CHANGED_SIG);
    Run();
    EXPECT_FALSE(sampleG.IsLineEnabled());
    // The screens clear the register when they delete an alarm; no records.
    m_fsm.ClearASR();
    Run();
    EXPECT_EQ(m_fsm.ReadASR(), 0u);
    EXPECT_EQ(Records(TAlarmLog::ALOG_CHANNEL, 0), 3u);
}

TEST_F(AlarmFsmTest, InternalInputAlarmFollowsItsEdges) {
    SetModel(1);
    SysAlarm(0, TAlarmFsm::ALARM_INT_DI_1, TAlarmFsm::ACTION_INT_DO_1);  // trigger 0: Low to High
    Start();
    EXPECT_FALSE(Bit(32));
    m_io.intLevel[0] = 1;
    m_fsm.Refresh(TAlarmFsm::ALARM_INT_DI_1);
    Run();
    EXPECT_TRUE(Bit(32));
    EXPECT_TRUE(m_io.IntOn(TAlarmFsm::ACTION_INT_DO_1));
    m_io.intLevel[0] = 0;
    m_fsm.Refresh(TAlarmFsm::ALARM_INT_DI_1);
    Run();
    EXPECT_FALSE(Bit(32));
    EXPECT_FALSE(m_io.IntOn(TAlarmFsm::ACTION_INT_DO_1));
    // Released, it is not examined again until its input refreshes it.
    m_io.intLevel[0] = 1;
    Minute();
    EXPECT_FALSE(Bit(32));
    m_fsm.Refresh(TAlarmFsm::ALARM_INT_DI_1);
    Run();
    EXPECT_TRUE(Bit(32));
    EXPECT_EQ(Records(TAlarmLog::ALOG_SYSTEM, 0), 3u);
}

TEST_F(AlarmFsmTest, SystemAlarmsThatCannotBeSeen) {
    struct Case {
        const char* name;
        u8 model;
        u8 id;
        bool modulePresent;
        u16 records;
    };
    const Case cases[] = {
        {"module unplugged: one record of state 0", 1, TAlarmFsm::ALARM_RT5404_DI_1, false, 1},
        {"sensor id error", 1, TAlarmFsm::ALARM_SENSOR_ID_ERROR, true, 0},
        {"internal input on a model without inputs", 0, TAlarmFsm::ALARM_INT_DI_1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetModel(c.model);
        ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(1));
        m_io.modPresent = c.modulePresent;
        m_io.intLevel[0] = 1;
        m_io.modLevel[0] = 1;
        Pgm().RestoreDefaults();
        SysAlarm(0, c.id, 0);
        TDrivenAlarm fsm;
        ApplyPgm();
        fsm.init();
        const u16 before = Records(TAlarmLog::ALOG_SYSTEM, 0);
        for (int i = 0; i < 3; ++i) {
            Send(fsm, MINUTE_SIG);
            QP::QSignal s;
            while (fsm.m_driven.Take(s)) Send(fsm, s);
        }
        EXPECT_EQ(fsm.ReadASR(), 0u);
        EXPECT_EQ(Records(TAlarmLog::ALOG_SYSTEM, 0) - before, c.records);
    }
}

TEST_F(AlarmFsmTest, ClearASRWhileTheConditionsPersist) {
    ChanAlarm(0, 0, 2, 10.0f, 0.0f, 0);
    SysAlarm(0, TAlarmFsm::ALARM_LOW_MAIN_POWER, 0);
    TStatusField::SetPwrSupplyStatus(4);
    Start();
    Value(0, 11.0f);
    ASSERT_EQ(m_fsm.ReadASR(), (u64(1) << 32) | 1u);
    m_fsm.ClearASR();
    EXPECT_EQ(m_fsm.ReadASR(), 0u);
    Run();  // the clear's own cycle
    EXPECT_EQ(m_fsm.ReadASR(), 1u) << "the channel alarm is seen again, the system alarm is not armed";
    EXPECT_EQ(Records(TAlarmLog::ALOG_CHANNEL, 0), 2u);
    EXPECT_EQ(Records(TAlarmLog::ALOG_SYSTEM, 0), 1u);
    m_fsm.Refresh(TAlarmFsm::ALARM_LOW_MAIN_POWER);
    Run();
    EXPECT_EQ(m_fsm.ReadASR(), (u64(1) << 32) | 1u);
    // Supply restored: cleared at its producer's next refresh.
    TStatusField::SetPwrSupplyStatus(0);
    m_fsm.Refresh(TAlarmFsm::ALARM_LOW_MAIN_POWER);
    Run();
    EXPECT_EQ(m_fsm.ReadASR(), 1u);
    EXPECT_EQ(Records(TAlarmLog::ALOG_SYSTEM, 0), 3u);
}

TEST_F(AlarmFsmTest, OutputsThatTheUnitLacksAreNeverDriven) {
    ChanAlarm(0, 0, 2, 10.0f, 0.0f, TAlarmFsm::ACTION_INT_DO_1);
    ChanAlarm(1, 0, 2, 10.0f, 0.0f, TAlarmFsm::ACTION_RT5404_RELAY_1);
    ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(0));
    Start();  // model 0, no module
    Value(0, 11.0f);
    EXPECT_FALSE(m_io.IntOn(TAlarmFsm::ACTION_INT_DO_1));
    for (auto& call : m_io.modCalls) EXPECT_FALSE(call.second);
    EXPECT_EQ(m_fsm.ReadASR(), 0u);
}

TEST_F(AlarmFsmTest, ReceivedProgramWithTypeAndActionOutOfRange) {
    ChanAlarm(0, 0, 2, 10.0f, 0.0f, 0);
    ChanAlarm(1, 0, 2, 10.0f, 0.0f, 0);
    // As a received program may hold them: type 9 in slot 0, action 40 in slot 1.
    Pgm().PgmPtr()[TPgmSettings::OFF_CHAN_ALARM + 1] = 9;
    TLeBytes::PutU32(Pgm().PgmPtr() + TPgmSettings::OFF_CHAN_ALARM + TPgmSettings::CHAN_ALARM_SIZE + 12, 40);
    Pgm().PgmPtr()[TPgmSettings::OFF_SYS_ALARM] = TAlarmFsm::ALARM_LOW_MAIN_POWER;
    TLeBytes::PutU32(Pgm().PgmPtr() + TPgmSettings::OFF_SYS_ALARM + 1, 40);
    TStatusField::SetPwrSupplyStatus(5);
    Start();
    Value(0, 11.0f);
    m_fsm.Refresh(TAlarmFsm::ALARM_LOW_MAIN_POWER);
    Run();
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    EXPECT_EQ(m_fsm.ReadASR(), 0u);
}

TEST_F(AlarmFsmTest, RefreshesFromManyThreadsQueueOneWakeUp) {
    SysAlarm(0, TAlarmFsm::ALARM_INT_DI_1, 0);
    Start();  // asleep after the first cycle
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([this] {
            for (int i = 0; i < 250; ++i) m_fsm.Refresh(i % 2 ? TAlarmFsm::ALARM_INT_DI_1 : TAlarmFsm::ALARM_REFRESH_ALL);
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_EQ(m_fsm.m_driven.Count(ALARM_WAKE_SIG), 1u);
    Run();
    m_fsm.Refresh(TAlarmFsm::ALARM_REFRESH_ALL);  // asleep again: the next one queues
    EXPECT_EQ(m_fsm.m_driven.Count(ALARM_WAKE_SIG), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(AlarmFsmTest, ARefreshDuringACycleRunsOneMore) {
    SysAlarm(0, TAlarmFsm::ALARM_SENSOR_TIMEOUT, 0);
    Start();
    m_io.timeout = 1;
    Send(m_fsm, MINUTE_SIG);  // to the run state; its cycle is posted
    m_fsm.Refresh(TAlarmFsm::ALARM_SENSOR_TIMEOUT);
    EXPECT_EQ(m_fsm.m_driven.Count(ALARM_WAKE_SIG), 0u);
    Run();
    EXPECT_TRUE(Bit(32));
    EXPECT_EQ(m_fsm.m_driven.Count(CYCLE_SIG), 0u);
}

TEST_F(AlarmFsmTest, AClearDuringACycleIsNotUndoneByIt) {
    ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(1));
    ChanAlarm(0, 0, 2, 10.0f, 0.0f, 0);
    SysAlarm(0, TAlarmFsm::ALARM_RT5404_DI_1, TAlarmFsm::ACTION_RT5404_RELAY_1);
    m_io.modLevel[0] = 1;
    Start();
    Value(0, 11.0f);
    ASSERT_EQ(m_fsm.ReadASR(), (u64(1) << 32) | 1u);
    // The screens clear the register while the cycle is between its alarms.
    m_io.onModuleRead = [this] {
        m_io.onModuleRead = nullptr;
        m_fsm.ClearASR();
    };
    Send(m_fsm, MINUTE_SIG);
    QP::QSignal s;
    ASSERT_TRUE(m_fsm.m_driven.Take(s));
    Send(m_fsm, s);  // that one cycle
    EXPECT_EQ(m_fsm.ReadASR(), 0u);
    Run();  // the clear's own cycle: the channel alarm is seen again
    EXPECT_EQ(m_fsm.ReadASR(), 1u);
}
