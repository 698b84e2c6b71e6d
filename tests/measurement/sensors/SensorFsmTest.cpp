#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "SensorLinks.h"
#include "TBringUpLinks.h"
#include "TDataLog.h"
#include "TEvt.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TPtyPeer.h"
#include "TPhSensorModel.h"
#include "TRt5100Sim.h"
#include "TRt5200Sim.h"
#include "TScriptedSensorBus.h"
#include "TSensorFixture.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "TSettled.h"
#include "TSmartSensorSim.h"
#include "TAssertRecorder.h"
#include "TAsciiBusModel.h"
#include "TVukoSensorModel.h"
#include "TSpiPortExpander.h"
#include "TSystemFsm.h"
#include "TTimer.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

extern TSensorPwrDriver sensorPwrG;

namespace {

using Bytes = std::vector<u8>;

const Bytes kSerial = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

// The events the object logs and the alarm groups it refreshes.
class TRecorder : public IEventSink, public IAlarmRefresh {
public:
    void AddEvent(TEventIds::EventIdT id, char) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(id);
    }
    void RefreshAlarms(u32 group) override {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_alarms.push_back(group);
        }
        if (m_onRefresh) m_onRefresh(group);
    }
    // Runs on the object's thread at each refresh: another thread's call
    // at exactly that moment.
    std::function<void(u32)> m_onRefresh;
    u32 Count(u32 id) {
        std::lock_guard<std::mutex> g(m_lock);
        return static_cast<u32>(std::count(m_events.begin(), m_events.end(), id));
    }
    u32 AlarmCount(u32 group) {
        std::lock_guard<std::mutex> g(m_lock);
        return static_cast<u32>(std::count(m_alarms.begin(), m_alarms.end(), group));
    }

private:
    std::mutex m_lock;
    std::vector<u32> m_events;
    std::vector<u32> m_alarms;
};

// The supply mode, switchable by a test.
class TSupply : public ISensorSurroundings {
public:
    u8 SupplyMode() override { return m_mode.load(); }
    void RefreshIntIo() override {}
    void RefreshIo() override {}
    u32 GetRainCounter() override { return 0; }
    f32 ConvertCountsToRain(u32) override { return 0; }
    void AddToRateHistory(u32, u32) override {}
    std::atomic<u8> m_mode{0};
};

class SensorFsm : public TSensorFixture {
protected:
    void SetUp() override {
        TSensorFixture::SetUp();
        WireDriverStandIns();
        WireLoggingStandIns();
        eventSinkLinkG.Wire(&m_rec);
        alarmRefreshLinkG.Wire(&m_rec);
        sensorSurroundingsLinkG.Wire(&m_supply);
        ASSERT_TRUE(spiPExpdr[1].Init());
        // The port-power pins and pin 8, as the system object leaves them.
        for (u32 pin : {0u, 1u, 2u, 3u, 8u}) {
            ASSERT_TRUE(spiPExpdr[1].CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(pin), 0));
        }
        // The port the drivers open; the frames themselves go through m_bus.
        m_pty.reset(new TPtyPeer(m_board.Root(), TUartDriver::kPort));
        ASSERT_TRUE(m_pty->Ok());
        TSensor::SetBusDrivers(&m_bus, &sensorPwrG);
        m_fsm.SetUart(&m_bus);
        for (u8 p = 0; p < 4; ++p) Assign(p, SENSOR_NOT_ASSIGNED);
    }
    void TearDown() override {
        if (m_started) m_fsm.stopAndJoin();
        TSensor::SetBusDrivers(nullptr, nullptr);
        WireDriverStandIns();
        WireLoggingStandIns();
        WireSensorStandIns();
        TSensorFixture::TearDown();
    }

    template <class F>
    void EditPgm(F edit) {
        std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
        TPgmFile::CopyPgm(copy.get());
        edit(*copy);
        ASSERT_TRUE(TPgmFile::SetPgm(copy.get()));
    }
    void Assign(u8 port, SensorTypeT type) {
        EditPgm([&](TPgmSettings& p) { ASSERT_TRUE(p.PutSensorTypeFromPortAssign(port, type)); });
    }
    // Channel c logs parameter param of port's sensor type every minute.
    void LogChannel(u8 c, u8 port, SensorTypeT type, ParamTypeT param) {
        TPgmSettings::LogChanStruct chan{static_cast<u8>(port + 1), static_cast<u8>(type), static_cast<u8>(param), 1, 1};
        EditPgm([&](TPgmSettings& p) { ASSERT_TRUE(p.PutLogChanSetupInfo(c, chan)); });
    }
    void PlayPh(u8 port, TPhSensorModel& ph) {
        m_bus.SetPeer(port, {[&ph](const Bytes& r) { return ph.Answer(r); }, [&ph] { ph.PowerLost(); }});
    }
    void PlaySmart(u8 port, TSmartSensorSim& s) {
        m_bus.SetPeer(port, {[&s](const Bytes& r) { return s.Answer(r); }, [&s] { s.PowerLost(1); }});
    }
    template <class Sim>
    void PlayLevel(u8 port, Sim& s) {
        m_bus.SetPeer(port, {[&s](const Bytes& r) { return s.Answer(r); }, nullptr});
    }
    // Requests sent to port that begin with head.
    u32 Sent(u8 port, const Bytes& head) {
        u32 n = 0;
        for (const auto& f : m_bus.Frames()) {
            if (f.port == port && f.request.size() >= head.size() && std::equal(head.begin(), head.end(), f.request.begin()))
                ++n;
        }
        return n;
    }

    void Start() {
        m_fsm.start(12, m_queue, 32, nullptr, 0, "Sensor");
        m_started = true;
        Settle();
    }
    void Settle() { ASSERT_TRUE(m_fsm.Settle()); }
    void Ticks(u32 n) {
        for (u32 i = 0; i < n; ++i) {
            QP::QF::tickX_(0);
            Settle();
        }
    }
    std::string State() {
        char name[32] = {};
        if (m_fsm.GetActiveSensorFsmState(name, sizeof name) != 0) return "reset";
        return name;
    }
    // Ticks until the object is in the named state; false after limit ticks.
    bool TicksUntil(const std::string& state, u32 limit) {
        for (u32 i = 0; i < limit; ++i) {
            if (State() == state) return true;
            Ticks(1);
        }
        return State() == state;
    }
    // The first identification, then asleep.
    void StartAndIdentify() {
        Start();
        ASSERT_TRUE(TicksUntil("SleepState", 20000));
    }
    // Until the object is asleep again after one routine round (each sleep
    // starts with the refresh of the alarms).
    void Round() {
        const u32 sleeps = m_rec.AlarmCount(9);
        for (u32 i = 0; i < 30000 && m_rec.AlarmCount(9) == sleeps; ++i) Ticks(1);
        ASSERT_GT(m_rec.AlarmCount(9), sleeps);
    }
    std::string Asserts() {
        std::string s;
        for (const auto& a : TAssertRecorder::All()) s += a.module + ":" + std::to_string(a.line) + " ";
        return s;
    }
    u32 MeasureReads(u8 port) {
        u32 n = 0;
        for (const auto& f : m_bus.Frames()) {
            if (f.port == port && f.request.size() == 8 && f.request[1] == 3 && f.request[2] == 0 &&
                f.request[3] == 0)
                ++n;
        }
        return n;
    }

    // The simulated sensors outlive the object's thread.
    TPhSensorModel m_ph{17, kSerial};
    TPhSensorModel m_ph52{52, {1, 2, 3, 4, 5, 6}};
    TSmartSensorSim m_pirel{128, 0, kSerial, 100, 1};
    TRt5100Sim m_rt5100{TRt5100Sim::PresetStruct{}};
    TRt5200Sim m_rt5200{TRt5200Sim::PresetStruct{}};
    TRecorder m_rec;
    TSupply m_supply;
    TSettled<TSensorFsm> m_fsm;
    TScriptedSensorBus m_bus{m_fsm};
    QP::QEvt const* m_queue[32];
    std::unique_ptr<TPtyPeer> m_pty;
    bool m_started = false;
};

// ---- identification ----

struct IdentifyCaseT {
    const char* name;
    SensorTypeT assigned;
    int model;  // 0 none, 1 pH (id 17), 2 smart id 128, 3 a sensor that only answers busy ("!")
    SensorTypeT detected;
    bool faulty;
    bool powered;
    u32 detectEvents;
};
// The case's name in the test list (not its bytes, which hold a pointer).
void PrintTo(const IdentifyCaseT& c, std::ostream* os) { *os << c.name; }

class SensorFsmIdentify : public SensorFsm, public ::testing::WithParamInterface<IdentifyCaseT> {};

TEST_P(SensorFsmIdentify, PortEndsAsAssignedOrNotDetected) {
    const IdentifyCaseT& c = GetParam();
    TPhSensorModel& ph = m_ph;
    TSmartSensorSim& pirel = m_pirel;
    if (c.model == 1) PlayPh(1, ph);
    if (c.model == 2) PlaySmart(1, pirel);
    if (c.model == 3) {
        m_bus.SetPeer(1, {[](const Bytes&) { return Bytes{'!'}; }, nullptr});
        // Nothing more comes after the "!": each poll of the line may give up at once.
        TUartDriver::SetReplyTimes(0, 5);
    }
    Assign(1, c.assigned);
    StartAndIdentify();
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_2), c.detected) << c.name;
    EXPECT_EQ(m_fsm.IsFaultySensor(SENSOR_PORT_2), c.faulty ? 1 : 0) << c.name;
    EXPECT_EQ(TSensorPwrDriver::IsEnabled(1), c.powered) << c.name;
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_DETECT), c.detectEvents) << c.name;
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_NOT_ASSIGNED);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts() << c.name;
}

const IdentifyCaseT kIdentifyCases[] = {
    {"pH found, stays powered", SENSOR_PH, 1, SENSOR_PH, false, true, 1},
    {"RT5100 found, powered off", SENSOR_PIREL, 2, SENSOR_PIREL, false, false, 1},
    {"RT5100 on a pH port: two attempts", SENSOR_PH, 2, SENSOR_NOT_DETECTED, true, false, 0},
    {"pH on an RT5100 port", SENSOR_PIREL, 1, SENSOR_NOT_DETECTED, true, false, 0},
    {"pH assigned, nothing there", SENSOR_PH, 0, SENSOR_NOT_DETECTED, true, false, 0},
    {"RT5200 assigned, nothing there", SENSOR_ULVEX, 0, SENSOR_NOT_DETECTED, true, false, 0},
    {"Kir-Van assigned, nothing there", SENSOR_KIRVAN, 0, SENSOR_NOT_DETECTED, true, false, 0},
    // Busy is read on only until the command's reply time-out.
    {"Kir-Van that stays busy", SENSOR_KIRVAN, 3, SENSOR_NOT_DETECTED, true, false, 0},
    {"Kir-Vuko assigned, nothing there", SENSOR_VUKO, 0, SENSOR_NOT_DETECTED, true, false, 0},
    {"RT5300 assigned, nothing there", SENSOR_BUBBLER, 0, SENSOR_NOT_DETECTED, true, false, 0},
    {"not a sensor type: not assigned", SENSOR_LOGGER, 1, SENSOR_NOT_ASSIGNED, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SensorFsmIdentify, ::testing::ValuesIn(kIdentifyCases));

TEST_F(SensorFsm, NotAssignedPortIsPoweredOffAndItsChannelsFreed) {
    LogChannel(0, 2, SENSOR_PH, PARAM_PH);
    ASSERT_TRUE(sensorPwrG.On(2, 4095));
    StartAndIdentify();
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_3), SENSOR_NOT_ASSIGNED);
    EXPECT_FALSE(TSensorPwrDriver::IsEnabled(2));
    TPgmSettings::LogChanStruct chan;
    const bool used = TPgmFile::GetPgm()->GetLogChanSetupInfo(0, chan) && chan.source != 255;
    EXPECT_FALSE(used) << "the port's channel is freed";
}

TEST_F(SensorFsm, FaultyPortIsSkippedUntilItsAssignmentChanges) {
    TPhSensorModel& ph = m_ph52;
    Assign(0, SENSOR_PH);
    StartAndIdentify();
    ASSERT_EQ(m_fsm.IsFaultySensor(SENSOR_PORT_1), 1);
    const size_t sent = m_bus.Frames().size();
    PlayPh(0, ph);
    TEvt::Publish(PGM_CHANGED_SIG);  // no assignment changed: nothing happens
    Settle();
    Settle();
    EXPECT_EQ(m_bus.Frames().size(), sent);
    // A change of the port's assignment clears the mark (SetPgm publishes it).
    Assign(0, SENSOR_NOT_ASSIGNED);
    Settle();
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_NOT_ASSIGNED);
    Assign(0, SENSOR_PH);
    Settle();
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
    EXPECT_EQ(TSensor::GetSensorDriver(SENSOR_PORT_1)->GetDeviceId(), 52);
}

// ---- routine round ----

TEST_F(SensorFsm, RoutineRoundReadsSixteenTimesAndSetsNowValues) {
    TPhSensorModel& ph = m_ph;
    ph.SetReadings({7.0f, 7.0f, 1.0f, 13.0f});
    ph.SetTemperature(21.5f);
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    // The program keeps its channels sorted: temperature (6) before pH (20).
    LogChannel(0, 0, SENSOR_PH, PARAM_TEMPERATURE);
    LogChannel(1, 0, SENSOR_PH, PARAM_PH);
    StartAndIdentify();
    m_bus.ClearFrames();
    Round();
    EXPECT_EQ(MeasureReads(0), 16u);
    TDataLog::DataNowStruct now;
    dataLogG.GetNow(static_cast<LogChanT>(1), now);
    EXPECT_FLOAT_EQ(now.value, 7.0f);
    dataLogG.GetNow(static_cast<LogChanT>(0), now);
    EXPECT_FLOAT_EQ(now.value, 21.5f);
    EXPECT_TRUE(TSensorPwrDriver::IsEnabled(0));
    EXPECT_EQ(m_fsm.PhDriver(SENSOR_PORT_1).BufferCount(), 1u);
    EXPECT_EQ(m_rec.AlarmCount(9), 2u) << "after the identification and after the round";
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();

    // A change of the reading shows in the next round.
    ph.SetPh(6.25f);
    Round();
    dataLogG.GetNow(static_cast<LogChanT>(1), now);
    EXPECT_FLOAT_EQ(now.value, 6.25f);
}

TEST_F(SensorFsm, PortWithoutLogChannelIsNeverQueried) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    StartAndIdentify();
    m_bus.ClearFrames();
    Ticks(TSensorFsm::kQueryTicks * 2 + 10);
    EXPECT_TRUE(m_bus.Frames().empty());
    EXPECT_EQ(State(), "SleepState");
}

TEST_F(SensorFsm, NoisyOrForeignRepliesCostRetriesNotAssertions) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    LogChannel(0, 0, SENSOR_PH, PARAM_PH);
    TPhSensorModel& ph2 = m_ph52;
    PlayPh(1, ph2);
    Assign(1, SENSOR_PH);
    LogChannel(1, 1, SENSOR_PH, PARAM_PH);
    StartAndIdentify();
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_2), SENSOR_PH);
    // Port 0 now answers noise, then a foreign address, then exceptions.
    const Bytes replies[] = {{0x55, 0xAA, 0x01, 0x02, 0x03},
                             TSmartSensorSim::WithCrc({7, 3, 2, 0, 0}),
                             TSmartSensorSim::WithCrc({100, 0x83, 2})};
    for (const Bytes& r : replies) {
        m_bus.SetPeer(0, {[r](const Bytes&) { return r; }, nullptr});
        m_bus.ClearFrames();
        Round();
        EXPECT_EQ(MeasureReads(1), 16u) << "the other port is still served";
    }
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 3u);
    EXPECT_EQ(m_fsm.EnableSnsrTimoutAlarm(), 1u);
    EXPECT_FALSE(TSensor::DebugInfo().Text().empty()) << "failure records";
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

// A routine query restarts its table after each failed transfer; a
// transfer that always fails ends the query after the driver's retries
// (the steps before it, done again, do not start the count anew).
TEST_F(SensorFsm, TransferThatAlwaysFailsEndsTheRoutineQueryAfterItsRetries) {
    // The start of a velocity measurement and the RT5200's first write.
    const Bytes startMeasurement = {100, 16, 0x26, 0xCF, 0, 2, 4, 0, 1};
    const Bytes gainBlock = {1, 16, 0x01, 0x20, 0, 16};
    PlayLevel(0, m_rt5100);
    Assign(0, SENSOR_PIREL);
    LogChannel(0, 0, SENSOR_PIREL, PARAM_LEVEL);
    PlayLevel(1, m_rt5200);
    Assign(1, SENSOR_ULVEX);
    LogChannel(1, 1, SENSOR_ULVEX, PARAM_LEVEL);
    // The injected clock moves 100 ms at each pause between distance reads.
    sysTimeG = 0;
    SetDelayHook([](u64) { sysTimeG += 100; });
    StartAndIdentify();
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PIREL);
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_2), SENSOR_ULVEX);
    m_bus.ClearFrames();
    Round();
    ASSERT_EQ(Sent(0, startMeasurement), 1u) << "a good round";
    ASSERT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 0u);

    TRt5100Sim::PresetStruct neverReady;
    neverReady.neverReady = true;
    m_rt5100.Apply(neverReady);
    TRt5200Sim::PresetStruct frozen;
    frozen.frozenSequence = true;
    m_rt5200.Apply(frozen);
    m_bus.ClearFrames();
    Round();
    EXPECT_EQ(Sent(0, startMeasurement), 1u + TSensor::GetSensorDriver(SENSOR_PORT_1)->GetCmdRetries());
    EXPECT_EQ(Sent(1, gainBlock), 1u + TSensor::GetSensorDriver(SENSOR_PORT_2)->GetCmdRetries());
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 1u);
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_2), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();

    // Ready again: the next round reads both.
    m_rt5100.Apply(TRt5100Sim::PresetStruct{});
    m_rt5200.Apply(TRt5200Sim::PresetStruct{});
    Round();
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 0u);
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_2), 0u);
}

// ---- forced queries ----

// A Kir-Van whose data line always fails its checksum: the data table
// restarts at its first step, which passes, yet the data line keeps the
// count of its retries, so the query fails and the round ends.
TEST_F(SensorFsm, RestartedTableKeepsTheRetriesOfItsFailingStep) {
    auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
    u32 dataLines = 0;
    m_bus.SetPeer(0, {[&](const Bytes& r) {
                          const std::string q(r.begin(), r.end());
                          if (q == "[U#0055]") return text("[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n");
                          if (q.compare(0, 6, "[B398E") == 0) return text("!\r\n>");
                          if (q != "[R#0052]") return Bytes();
                          ++dataLines;
                          return text("[R +1.000 0 10.00 9.90 10.10 0 00C8 0 45.00 0 0 1.0 50.00 20.00 #0000 ]\r\n");
                      },
                      nullptr});
    Assign(0, SENSOR_KIRVAN);
    LogChannel(0, 0, SENSOR_KIRVAN, PARAM_LEVEL);
    StartAndIdentify();
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_KIRVAN);
    Round();
    EXPECT_EQ(dataLines, 2u) << "the line and its one retry";
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

TEST_F(SensorFsm, ForcedQueryRefusalsAndSuccess) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    // While a port is identifying (the sensor is slow to answer).
    m_bus.Silence(0, true);
    Start();
    ASSERT_EQ(State(), "IdentifySmartSensor");
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 0);
    m_bus.Silence(0, false);
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
    // Remote commands' bad arguments are refused, not asserted.
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_NONE, MEASURE_FORCED), 0);
    EXPECT_EQ(m_fsm.ForceQuery(static_cast<SensorPortT>(9), MEASURE_FORCED), 0);
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_ROUTINE), 0);
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, static_cast<MeasureTypeT>(3)), 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();

    m_bus.ClearFrames();
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 2u);
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 0) << "one at a time";
    Settle();
    EXPECT_EQ(State(), "QueryOnePortState");
    // Kept power: no power cycle, the get-data table 300 ticks after power-on.
    Ticks(TSensorFsm::kPauseTicks - 1);
    EXPECT_TRUE(m_bus.Frames().empty());
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_TRUE(TSensorPwrDriver::IsEnabled(0));
    EXPECT_EQ(MeasureReads(0), 16u);
    // The forced query reads the serial number, the routine one does not.
    const auto frames = m_bus.Frames();
    const Bytes serialRead = TSmartSensorSim::WithCrc({100, 3, 0x27, 0x08, 0, 5});
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.request == serialRead; }));
}

TEST_F(SensorFsm, ForcedQueryWaitsForTheRoutineRoundItArrivesIn) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    LogChannel(0, 0, SENSOR_PH, PARAM_PH);
    StartAndIdentify();
    // A sensor slow to answer holds the round in its get-data phase.
    m_bus.Silence(0, true);
    ASSERT_TRUE(TicksUntil("QueryAllPortsGetData", TSensorFsm::kQueryTicks + 10));
    m_bus.Silence(0, false);
    m_bus.ClearFrames();
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    Settle();
    EXPECT_EQ(State(), "QueryAllPortsGetData") << "the round goes on";
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 2u);
    // The round ends, then the forced query runs.
    Round();
    EXPECT_EQ(MeasureReads(0), 16u);
    for (u32 i = 0; i < 20000 && m_fsm.IsForceQueryInProcess() == 2; ++i) Ticks(1);
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(MeasureReads(0), 32u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

// The next request comes as the last one ends (a calibration screen asks
// for its next reading on the tick that finds the last one done): it is
// accepted, stays "running" until it has run, and ends done.
TEST_F(SensorFsm, RequestAcceptedAsTheLastQueryEndsRunsAndEndsDone) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    StartAndIdentify();
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    Settle();
    ASSERT_EQ(State(), "QueryOnePortState");
    // The sleep after it refreshes the alarms before anything else: asked
    // for there, the next request is one the object has not yet received.
    std::atomic<int> accepted{-1};
    m_rec.m_onRefresh = [&](u32 group) {
        if (group == 9 && accepted < 0 && m_fsm.IsForceQueryInProcess() == 1)
            accepted = m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED);
    };
    for (u32 i = 0; i < 20000 && accepted < 0; ++i) Ticks(1);
    m_rec.m_onRefresh = nullptr;
    ASSERT_EQ(accepted.load(), 1);
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 2u) << "still to run";
    m_bus.ClearFrames();
    for (u32 i = 0; i < 20000 && m_fsm.IsForceQueryInProcess() == 2; ++i) Ticks(1);
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(MeasureReads(0), 16u) << "it ran";
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

// A calibration query that nobody holds (a PC asks for measure type 2) is
// one pass of the table: it ends by itself.
TEST_F(SensorFsm, CalibrationQueryNobodyHoldsEndsAfterOnePass) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    StartAndIdentify();
    m_bus.ClearFrames();
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_CALIBRATION), 1);
    Settle();
    ASSERT_TRUE(TicksUntil("SleepState", TSensorFsm::kForcedQueryLimitTicks));
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(MeasureReads(0), 1u) << "a calibration pass reads the block once";
    EXPECT_EQ(m_fsm.PhDriver(SENSOR_PORT_1).GetCalState(), CAL_STATE_NONE);
    // The next forced query is taken.
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    Settle();
    ASSERT_TRUE(TicksUntil("SleepState", TSensorFsm::kForcedQueryLimitTicks));
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

// The calibration screen holds its query: passes until it sets state 8,
// however long the user takes (here: longer than any other forced query
// may run).
TEST_F(SensorFsm, HeldCalibrationRunsPassesUntilStateEight) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    StartAndIdentify();
    m_bus.ClearFrames();
    ASSERT_EQ(m_fsm.ForceCalibration(SENSOR_PORT_1), 1);
    // Ticks go on without waiting for the object to settle.
    const auto until = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QP::QF::tickX_(0);
            std::this_thread::yield();
        }
        return done();
    };
    u32 ticks = 0;
    ASSERT_TRUE(until([&] { return ++ticks > TSensorFsm::kForcedQueryLimitTicks * 2 && MeasureReads(0) > 3; }));
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 2u);
    m_fsm.PhDriver(SENSOR_PORT_1).SetCalState(CAL_STATE_READINGS_DONE);
    ASSERT_TRUE(until([&] { return m_fsm.IsForceQueryInProcess() != 2; }));
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

// Forced queries of a port without a sensor every 2 s: the routine round
// of the other ports still comes, at most one forced query after its time.
TEST_F(SensorFsm, ForcedQueriesEveryTwoSecondsLeaveTheRoutineRoundOnTime) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    LogChannel(0, 0, SENSOR_PH, PARAM_PH);
    StartAndIdentify();
    m_bus.ClearFrames();
    const u32 rounds = m_rec.AlarmCount(9);
    u32 accepted = 0;
    u32 firstRoundAt = 0;
    for (u32 t = 0; t < TSensorFsm::kQueryTicks * 3; ++t) {
        if (t % 200 == 0) accepted += m_fsm.ForceQuery(SENSOR_PORT_2, MEASURE_FORCED);
        Ticks(1);
        if (firstRoundAt == 0 && MeasureReads(0) >= 16) firstRoundAt = t;
    }
    EXPECT_GT(accepted, 5u);
    ASSERT_NE(firstRoundAt, 0u) << "the routine round never came";
    EXPECT_LE(firstRoundAt, TSensorFsm::kQueryTicks + TSensorFsm::kForcedQueryLimitTicks);
    EXPECT_GE(MeasureReads(0), 32u) << "a round every period";
    EXPECT_GT(m_rec.AlarmCount(9), rounds);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

TEST_F(SensorFsm, CriticalSupplyFailsForcedQueryAndQueriesResumeAfter) {
    TPhSensorModel& ph = m_ph;
    PlayPh(0, ph);
    Assign(0, SENSOR_PH);
    LogChannel(0, 0, SENSOR_PH, PARAM_PH);
    m_supply.m_mode = 5;
    Start();
    EXPECT_EQ(State(), "SleepState");
    EXPECT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    Settle();
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 0u) << "an accepted query fails at once";
    Ticks(TSensorFsm::kQueryTicks * 2);
    EXPECT_TRUE(m_bus.Frames().empty());
    m_supply.m_mode = 0;
    // The next query timer runs the first identification.
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_NOT_ASSIGNED);
    Ticks(TSensorFsm::kQueryTicks);
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
}

// The poll of an ASCII sensor's line runs out on the tick right after the
// reply came, before the object has read the reply: that poll is dropped.
// Taken for the next transfer's, it read the port again and left that
// transfer's reply with no bytes, so the query failed on good replies.
TEST_F(SensorFsm, APollThatRanOutWithItsReplyWaitingIsDropped) {
    TAsciiBusModel vuko(std::unique_ptr<TVukoSensorModel>(new TVukoSensorModel(false)), [] { return 0; });
    m_bus.SetPeer(0, {[&vuko](const Bytes& r) { return vuko.Answer(r); }, [&vuko] { vuko.PowerLost(); }});
    TUartDriver::SetReplyTimes(0, 5);  // a read of the quiet line gives up at once
    std::atomic<bool> tickAfterSend{false};
    m_fsm.m_afterEach = [&](QP::QSignal sig) {
        if (sig == CYCLE_SIG && tickAfterSend) QP::QF::tickX_(0);
    };
    Assign(0, SENSOR_VUKO);
    StartAndIdentify();
    ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_VUKO);
    const Bytes sample = {'{', '0', '0', ',', 'M'};
    m_bus.ClearFrames();
    tickAfterSend = true;
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    for (u32 i = 0; i < 20000 && m_fsm.IsForceQueryInProcess() == 2; ++i) Ticks(1);
    tickAfterSend = false;
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(Sent(0, sample), static_cast<u32>(TPgmFile::GetPgm()->GetVukoNumSamples(0))) << "no sample asked twice";
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
    TUartDriver::SetReplyTimes(1000, 5);
}

// ---- time-outs and resets ----

class SensorFsmReset : public SensorFsm {
protected:
    void SetUp() override {
        SensorFsm::SetUp();
        PlayPh(0, m_ph);
        Assign(0, SENSOR_PH);
        LogChannel(0, 0, SENSOR_PH, PARAM_PH);
        StartAndIdentify();
        ASSERT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
    }
    // Silent rounds until the reset starts.
    void SilentRounds(u32 n) {
        m_bus.Silence(0, true);
        for (u32 i = 0; i < n; ++i) Round();
    }
};

TEST_F(SensorFsmReset, SixTimeOutsResetAKeptPowerSensor) {
    SilentRounds(6);
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 6u);
    EXPECT_EQ(State(), "reset") << "at the sleep after the sixth";
    EXPECT_TRUE(TSensorPwrDriver::IsEnabled(0)) << "a pH reset cuts no power";
    m_bus.Silence(0, false);
    ASSERT_TRUE(TicksUntil("SleepState", 20000));
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_RESET_SUCCESS), 1u);
    EXPECT_EQ(m_fsm.TimeoutCount(SENSOR_PORT_1), 0u);
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

TEST_F(SensorFsmReset, FourthFailedResetRemovesTheSensor) {
    for (u32 reset = 0; reset < 4; ++reset) {
        SilentRounds(6);
        ASSERT_EQ(State(), "reset");
        ASSERT_TRUE(TicksUntil("SleepState", 20000));
    }
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_RESET_FAIL), 1u);
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_REMOVED), 1u);
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_TIMEOUT), 4u);
    EXPECT_EQ(TSensor::GetSensorType(SENSOR_PORT_1), SENSOR_NOT_DETECTED);
    EXPECT_EQ(m_fsm.IsFaultySensor(SENSOR_PORT_1), 1);
    EXPECT_FALSE(TSensorPwrDriver::IsEnabled(0));
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

TEST_F(SensorFsmReset, ForcedQueryAcceptedDuringAResetRunsAfterIt) {
    SilentRounds(6);
    ASSERT_EQ(State(), "reset");
    ASSERT_EQ(m_fsm.ForceQuery(SENSOR_PORT_1, MEASURE_FORCED), 1);
    m_bus.Silence(0, false);
    m_bus.ClearFrames();
    for (u32 i = 0; i < 20000 && m_fsm.IsForceQueryInProcess() == 2; ++i) Ticks(1);
    EXPECT_EQ(m_fsm.IsForceQueryInProcess(), 1u);
    EXPECT_EQ(m_rec.Count(TEventIds::EVT_SENSOR_RESET_SUCCESS), 1u) << "after the reset";
    EXPECT_GE(MeasureReads(0), 16u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << Asserts();
}

TEST_F(SensorFsmReset, RebootDuringResetIsAcknowledged) {
    SilentRounds(6);
    ASSERT_EQ(State(), "reset");
    TBringUpLinks::WireSystem();
    const u32 acks = TSystemFsm::RebootCount();
    TEvt::Publish(REBOOT_SIG);
    Settle();
    EXPECT_EQ(TSystemFsm::RebootCount(), acks + 1);
}

}  // namespace
