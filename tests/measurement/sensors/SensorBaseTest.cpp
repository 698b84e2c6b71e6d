/*
 * Drives TSensor's shared static tables and its per-driver code through a stub driver whose flow
 * the test chooses. A flow value goes from the stub through ProcessFlow into the totals, then into
 * residues and ordered pulses, and the results are read back through static getters, raw NVRAM
 * items, pending pulse counts or the debug file. Because that state is static or global, tests
 * reset it or compare differences, and unbind local drivers before they go out of scope. Time
 * moves only when a test advances the clock, so expected totals can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "ProcessFlags.h"
#include "TFlowTotNvRam.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSampleDriver.h"
#include "TSensor.h"
#include "TSensorFixture.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

namespace {

// A flow driver of the tests: its flow is set by the test.
class TFlowSensor : public TSensor {
public:
    // Rate that ProcessFlow hands to TotalizeFlow. It counts as volume per minute: 2.5 held for 60
    // seconds adds 2.5 to the total.
    f32 m_flow = 0;

    // Stores the port and nothing else, so a test can call it directly to choose a port's totals
    // without entering the driver in the port table.
    void Init(SensorPortT port) override { m_port = port; }
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override {
        // Passes the arguments on unchanged, so the pulse counts and residues seen by the tests
        // come from the base class's arithmetic.
        OrderPulses(residue, volumePerPulse, totalizer);
    }
    u8 GetCmdRetries() override { return 3; }
    u32 GetCmdTimeout() override { return 10; }
    u8 DecodeResponse(u16, MeasureTypeT) override { return DECODE_DONE; }
    u8 SendBootCmds(char, u32*, MeasureTypeT) override { return 0; }
    u8 SendGetDataCmds(char, u32*, MeasureTypeT) override { return 0; }
    u8 GetCommandTransferID() override { return 100; }
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }
    SensorTypeT GetSensorType() override { return SENSOR_ULVEX; }
    void ProcessRawData(MeasureTypeT, TTimeDate&, char) override {}
    // The time argument is ignored. Elapsed time comes from the system clock, which is why callers
    // can pass the same default TTimeDate twice and still get a total.
    void ProcessFlow(TTimeDate&) override { TotalizeFlow(m_flow); }
    void TurnOnSensor(SensorPortT, char) override {}
    u8 GetLastSensorInfo(void*, u16) override { return 0; }
    // Opens the inherited flag to the tests, which read it back by port through GetIsAlwaysOn.
    void SetAlwaysOn() { m_alwaysOn = 1; }
};

// Reads the stored bytes of one item, past the getters, so a test can tell what was saved from
// what is held in memory. With ports counted from 0, the tests use item 1 + port for the total, 8
// + port for the time of the last update, 15 + port for the last rate and 22 + port for the
// resettable total. Item 0 is the start time.
f32 NvF32(u32 item) {
    u8 b[4];
    flowNvRamG.Read(b, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
    return TLeBytes::GetF32(b);
}
u32 NvU32(u32 item) {
    u8 b[4];
    flowNvRamG.Read(b, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
    return TLeBytes::GetU32(b);
}

class SensorBase : public TSensorFixture {
protected:
    // Changes the live program through a copy, as the editors do.
    template <class F>
    void EditPgm(F edit) {
        // The edit works on a private copy, and the live program changes only when SetPgm accepts
        // it. A failed ASSERT here returns from EditPgm alone: the test is marked as failed, but
        // its caller carries on.
        std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
        TPgmFile::CopyPgm(copy.get());
        edit(*copy);
        ASSERT_TRUE(TPgmFile::SetPgm(copy.get()));
    }
    void Advance(u32 s) { TSysClock::Advance(static_cast<time_t>(s)); }
};

TEST_F(SensorBase, PrioritiesFollowTheDetectedTypesOnePassAtATime) {
    // Sets are applied in the order given, and priorities are listed by port, with port 1 first.
    // The expected numbers match a pass that compares each port with the later ones and swaps
    // priorities standing in the wrong order. In the three-port row, {3, 2, 0, 1} holds before the
    // bubbler arrives. The bubbler on port 3 then takes 3 from port 1, giving {0, 2, 3, 1}, and
    // port 1 swaps with the empty port 4, giving {1, 2, 3, 0}.
    struct Case {
        const char* what;
        u8 model;
        std::vector<std::pair<SensorPortT, SensorTypeT>> sets;
        std::vector<u32> priorities;
    } const cases[] = {
        {"start", 1, {}, {0, 1, 2, 3}},
        {"a bubbler on port 1 goes last", 1, {{SENSOR_PORT_1, SENSOR_BUBBLER}}, {3, 0, 1, 2}},
        {"Kir-Van before RT5200", 1, {{SENSOR_PORT_1, SENSOR_ULVEX}, {SENSOR_PORT_2, SENSOR_KIRVAN}}, {3, 2, 0, 1}},
        // Equal types are never exchanged: they keep what earlier passes gave.
        {"equal types",
         1,
         {{SENSOR_PORT_1, SENSOR_ULVEX},
          {SENSOR_PORT_2, SENSOR_ULVEX},
          {SENSOR_PORT_3, SENSOR_ULVEX},
          {SENSOR_PORT_4, SENSOR_ULVEX}},
         {3, 2, 1, 0}},
        // One pass leaves the RT5200 of port 1 before the Kir-Van of port 2.
        {"three ports, one pass",
         1,
         {{SENSOR_PORT_1, SENSOR_ULVEX}, {SENSOR_PORT_2, SENSOR_KIRVAN}, {SENSOR_PORT_3, SENSOR_BUBBLER}},
         {1, 2, 3, 0}},
        {"the next change runs another pass",
         1,
         {{SENSOR_PORT_1, SENSOR_ULVEX},
          {SENSOR_PORT_2, SENSOR_KIRVAN},
          {SENSOR_PORT_3, SENSOR_BUBBLER},
          {SENSOR_PORT_4, SENSOR_NOT_ASSIGNED}},
         {2, 1, 3, 0}},
        {"two ports on model 0", 0, {{SENSOR_PORT_1, SENSOR_PH}, {SENSOR_PORT_3, SENSOR_KIRVAN}}, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SetModelType(c.model);
        // Puts the priorities back to 0, 1, 2, 3. Without it a row would start from the order the
        // previous row left, and since equal types keep their order, the result would differ.
        TSensor::ResetPortTable(SENSOR_NOT_ASSIGNED);
        // One call for each change, because each change runs its own pass: the number and order of
        // the calls decide the outcome, not just the final set of types.
        for (const auto& s : c.sets) TSensor::SetSensorType(s.first, s.second);
        std::vector<u32> got;
        for (u32 p = 0; p < 4; ++p) got.push_back(TSensor::GetPortPriority(static_cast<SensorPortT>(p)));
        EXPECT_EQ(got, c.priorities) << c.what;
    }
    // A priority is found at its port; on model 0 one held only by ports 3
    // and 4 finds the port count.
    EXPECT_EQ(TSensor::GetSensorPort(PORT_PRIORITY_0), SENSOR_PORT_2);
    // These lookups use the table as the last row left it, {1, 0, 2, 3} on model 0. A row added
    // after that one would change what they find.
    EXPECT_EQ(TSensor::GetSensorPort(PORT_PRIORITY_1), SENSOR_PORT_1);
    EXPECT_EQ(TSensor::GetSensorPort(PORT_PRIORITY_2), static_cast<SensorPortT>(2));
    // Port numbers past the table are broken invariants that return.
    EXPECT_EQ(TSensor::GetSensorDriver(static_cast<SensorPortT>(4)), nullptr);
    // Exactly one assertion is recorded, for the port past the table. The priority that model 0
    // could not find counts as a normal answer.
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
}

TEST_F(SensorBase, BindingInitialisesTheDriverAndPowerOffSparesKeptSensors) {
    TFlowSensor d;
    // Set beforehand so that the 0 read after binding proves that binding clears the flag, rather
    // than that it was never set.
    d.SetInhibit(1);
    TSensor::SetSensorDriver(SENSOR_PORT_3, &d, 135);
    EXPECT_EQ(TSensor::GetSensorDriver(SENSOR_PORT_3), &d);
    EXPECT_EQ(d.IsInhibited(), 0);
    // The test never calls Init itself, so the port can only have come from SetSensorDriver
    // calling it.
    EXPECT_EQ(d.GetPort(), SENSOR_PORT_3);
    EXPECT_EQ(d.GetDeviceId(), 135);
    EXPECT_EQ(TSensor::GetIsAlwaysOn(SENSOR_PORT_3), 0);
    d.SetAlwaysOn();
    EXPECT_EQ(TSensor::GetIsAlwaysOn(SENSOR_PORT_3), 1);
    EXPECT_EQ(TSensor::GetIsAlwaysOn(SENSOR_PORT_1), 0);
    // The table holds a plain pointer to the local driver, so it is emptied before the driver is
    // destroyed.
    TSensor::SetSensorDriver(SENSOR_PORT_3, nullptr, 0);
    EXPECT_EQ(TSensor::GetSensorDriver(SENSOR_PORT_3), nullptr);
}

// Each update adds the previous rate times the minutes since the last update and then stores the
// new rate, so the amount added lags one reading behind. In the first step the rate 20 arrives
// after 3599 seconds, but the 10 stored earlier is what counts: 3599 / 60 * 10, about 599.83.
TEST_F(SensorBase, TotalsAddTheLastRateOverTheElapsedMinutes) {
    TFlowSensor d;
    d.Init(SENSOR_PORT_2);
    // First update: totalizing starts, nothing is added.
    EXPECT_EQ(d.UpdateFlowTotalizer(10.0f, 1), 0.0f);
    EXPECT_EQ(TSensor::GetFlowTotalizerStartTime(), kNow);
    EXPECT_EQ(NvU32(8 + 1), kNow);
    EXPECT_EQ(NvF32(15 + 1), 10.0f);
    struct Step {
        const char* what;
        // Seconds since the step before. An interval of 3600 is already too long and adds nothing,
        // while 3599 still counts, yet the rate given at the end of the long interval is kept for
        // the next step.
        u32 after;
        f32 rate;
        // Zero leaves the resettable total alone while the other one still grows: in the third
        // step 30 goes to the total only, and the two differ by 30 from then on.
        char resettable;
        // The value returned by the update: what this interval contributed, not the new total.
        f32 added;
        f32 total;
        f32 resetTotal;
    } const steps[] = {
        {"59 min 59 s", 3599, 20.0f, 1, 3599.0f / 60.0f * 10.0f, 3599.0f / 60.0f * 10.0f, 3599.0f / 60.0f * 10.0f},
        {"an hour adds nothing", 3600, 30.0f, 1, 0, 3599.0f / 60.0f * 10.0f, 3599.0f / 60.0f * 10.0f},
        {"software totalizer off", 60, 30.0f, 0, 30.0f, 3599.0f / 60.0f * 10.0f + 30.0f, 3599.0f / 60.0f * 10.0f},
        // The interval ending at a reading that is no number still counts
        // (measured at its start); the one it starts adds nothing.
        {"a NaN reading keeps the interval before it", 60, NAN, 1, 30.0f, 3599.0f / 60.0f * 10.0f + 60.0f,
         3599.0f / 60.0f * 10.0f + 30.0f},
        {"and counts as no flow", 60, 5.0f, 1, 0, 3599.0f / 60.0f * 10.0f + 60.0f, 3599.0f / 60.0f * 10.0f + 30.0f},
        {"infinity keeps it too", 60, INFINITY, 1, 5.0f, 3599.0f / 60.0f * 10.0f + 65.0f,
         3599.0f / 60.0f * 10.0f + 35.0f},
        {"and counts as no flow too", 120, 1.0f, 1, 0, 3599.0f / 60.0f * 10.0f + 65.0f, 3599.0f / 60.0f * 10.0f + 35.0f},
    };
    // The steps build on one another, since each one's rate is used by its successor. Reordering
    // or removing one changes the expected values after it.
    for (const Step& s : steps) {
        Advance(s.after);
        EXPECT_FLOAT_EQ(d.UpdateFlowTotalizer(s.rate, s.resettable), s.added) << s.what;
        EXPECT_FLOAT_EQ(TSensor::GetFlowTotalizer(SENSOR_PORT_2), s.total) << s.what;
        EXPECT_FLOAT_EQ(TSensor::GetResetTotalizerFlow(SENSOR_PORT_2), s.resetTotal) << s.what;
        EXPECT_FLOAT_EQ(NvF32(1 + 1), s.total) << s.what;
        // The stored rate has to stay finite after the NaN and infinity steps as well, because a
        // NaN once added to a total would never leave it.
        EXPECT_TRUE(std::isfinite(NvF32(15 + 1))) << s.what;
    }
    EXPECT_EQ(NvF32(15 + 1), 1.0f);
    // The start time is still that of the first update; later updates, including the one after a
    // full hour, do not move it.
    EXPECT_EQ(NvU32(0), kNow);

    // Reset of the resettable total; then the non-resettable ones restart
    // every port from 0 at the next update.
    TSensor::ResetFlowTotalizer(SENSOR_PORT_2);
    EXPECT_EQ(TSensor::GetResetTotalizerFlow(SENSOR_PORT_2), 0.0f);
    EXPECT_EQ(NvF32(22 + 1), 0.0f);
    EXPECT_EQ(TSensor::ResetNonResetTotalizer(), 1);
    EXPECT_EQ(TSensor::GetFlowTotalizer(SENSOR_PORT_2), 0.0f);
    Advance(60);
    // Behaves like the very first update: 60 seconds have passed and a rate of 1 was stored, yet
    // nothing is added, because this call only starts the totals again.
    EXPECT_EQ(d.UpdateFlowTotalizer(4.0f, 1), 0.0f);
    // The new start time is the sum of the advances so far: 3599, 3600, four times 60, 120, and
    // the 60 after the reset.
    EXPECT_EQ(TSensor::GetFlowTotalizerStartTime(), kNow + 3599 + 3600 + 4 * 60 + 120 + 60);
}

TEST_F(SensorBase, ModelZeroKeepsNoTotalsOnPortsThreeAndFour) {
    SetModelType(0);
    TFlowSensor d;
    d.Init(SENSOR_PORT_3);
    EXPECT_EQ(d.UpdateFlowTotalizer(10.0f, 1), 0.0f);
    EXPECT_EQ(TSensor::GetFlowTotalizerStartTime(), 0u);  // nothing started
    EXPECT_EQ(TSensor::GetFlowTotalizer(SENSOR_PORT_3), 0.0f);
    // Port 4 is outside model 0 but inside the table, so the reset is quietly ignored and no
    // assertion is recorded, unlike a port number past the table.
    TSensor::ResetFlowTotalizer(SENSOR_PORT_4);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SensorBase, StartUpLoadsTheTotalsOrClearsThemOnAFirstStart) {
    // What the SRAM holds after a restart: totalizing started, 60 gallons.
    auto put = [](u32 item, u32 bits) {
        u8 b[4];
        TLeBytes::PutU32(b, bits);
        flowNvRamG.Write(b, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
    };
    // A start time that is not zero marks totalizing as begun. Items 1 and 22 below are the total
    // and the resettable total of port 1.
    put(0, kNow);
    put(1, 0x42700000);   // 60.0f
    put(22, 0x42700000);
    TSensor::InitTotalizer();
    EXPECT_EQ(TSensor::GetFlowTotalizer(SENSOR_PORT_1), 60.0f);
    EXPECT_EQ(TSensor::GetResetTotalizerFlow(SENSOR_PORT_1), 60.0f);
    // A first start of the unit clears them.
    isFirstTimeG = 1;
    // The NVRAM was filled above and the same call has just loaded 60 from it, so the zeros that
    // follow are due to the first-start flag and not to empty memory.
    TSensor::InitTotalizer();
    EXPECT_EQ(TSensor::GetFlowTotalizer(SENSOR_PORT_1), 0.0f);
    EXPECT_EQ(TSensor::GetFlowTotalizerStartTime(), 0u);
}

TEST_F(SensorBase, FlowDrivesTheTotalizerAndPacingResidues) {
    struct Case {
        const char* what;
        u8 mechEnable;
        // Counted from 0, so 1 is port 2, where the driver sits, and 0 is port 1. A source that
        // does not match the driver's port leaves the totalizer's residue at 0.
        u8 mechSrc;
        f32 perPulse;
        // Counted from 1, unlike the totalizer's source: 2 is port 2, and with 0 this driver's
        // flow paces nothing.
        u8 paceSrc;
        f32 interval;
        u32 totPulses;   // ordered on the mechanical totalizer
        u32 pacePulses;  // ordered on the flow-pacing output
        // Volume left over after whole pulses. In the row with both outputs, 2.5 at 2 per pulse
        // gives 1 pulse and leaves 0.5, while pacing at 0.5 gives 5 pulses and leaves nothing.
        double totResidue;
        double paceResidue;
    } const cases[] = {
        {"2.5 volumes per pulse give 2 and leave 0.5", 1, 1, 1.0f, 0, 100.0f, 2, 0, 0.5, 0},
        {"another port's totalizer", 1, 0, 1.0f, 0, 100.0f, 0, 0, 0, 0},
        {"totalizer off", 0, 1, 1.0f, 0, 100.0f, 0, 0, 0, 0},
        {"pacing from port 2 counts as source 2", 0, 7, 1.0f, 2, 1.0f, 0, 2, 0, 0.5},
        {"pacing below the interval", 0, 7, 1.0f, 2, 3.0f, 0, 0, 0, 2.5},
        {"both", 1, 1, 2.0f, 2, 0.5f, 1, 5, 0.5, 0},
        // No volume per pulse: the residue grows, no pulse (no division by 0).
        {"no volume per pulse", 1, 1, 0.0f, 0, 100.0f, 0, 0, 2.5, 0},
    };
    for (const Case& c : cases) {
        EditPgm([&](TPgmSettings& p) {
            p.PutMechTotEnableFlag(c.mechEnable);
            p.PutMechTotFlowSrc(c.mechSrc);
            p.PutMechTotVolumePerPulse(c.perPulse);
            p.PutPacingSrc(c.paceSrc);
            p.PutPacingInterval(c.interval);
        });
        // Makes the first ProcessFlow below a start that adds nothing. The two residue resets are
        // needed as well, because the 0.5 left by the first row would otherwise show up in the
        // second, which expects 0.
        TSensor::ResetNonResetTotalizer();
        TSensor::ResetPaceVolResidue();
        TSensor::ResetTotVolResidue();
        // Pulses ordered by earlier rows may still be pending in the global driver, so each row
        // compares counts before and after. Output 1 is the totalizer and output 0 is the pacing.
        const u32 totBefore = sampleG.PendingPulses(1);
        const u32 paceBefore = sampleG.PendingPulses(0);
        TFlowSensor d;
        TSensor::SetSensorDriver(SENSOR_PORT_2, &d, 0);
        TTimeDate t;
        d.m_flow = 2.5f;
        d.ProcessFlow(t);  // starts totalizing
        Advance(60);
        d.ProcessFlow(t);  // 2.5 gallons
        EXPECT_EQ(sampleG.PendingPulses(1) - totBefore, c.totPulses) << c.what;
        EXPECT_EQ(sampleG.PendingPulses(0) - paceBefore, c.pacePulses) << c.what;
        EXPECT_DOUBLE_EQ(TSensor::GetTotVolResidue(), c.totResidue) << c.what;
        EXPECT_DOUBLE_EQ(TSensor::GetPaceVolResidue(), c.paceResidue) << c.what;
        // The driver is destroyed at the end of this iteration, so the port must let go of it
        // first.
        TSensor::SetSensorDriver(SENSOR_PORT_2, nullptr, 0);
    }
}

TEST_F(SensorBase, AnExpiredDiagnosticCaptureIsEnded) {
    // An end time equal to the present still counts as running; one second earlier it is over, and
    // the stored time becomes 0. A stored 0 means that no capture was set.
    struct Case {
        u32 end;
        bool running;
        u32 after;
    } const cases[] = {{0, false, 0}, {kNow + 10, true, kNow + 10}, {kNow, true, kNow}, {kNow - 1, false, 0}};
    for (const Case& c : cases) {
        EditPgm([&](TPgmSettings& p) { p.PutSensorDiagLogEndTime(2, c.end); });
        // Asked before the end time is read, because the last row expects the expired time to be
        // gone afterwards.
        EXPECT_EQ(TSensor::IsDiagnosticCaptureRunning(SENSOR_PORT_3), c.running) << c.end;
        EXPECT_EQ(TPgmFile::GetPgm()->GetSensorDiagLogEndTime(2), c.after) << c.end;
    }
}

TEST_F(SensorBase, EachPortConfiguresADeviceOfItsOwn) {
    EditPgm([](TPgmSettings& p) {
        // Ports 1 and 2 get the same device type with different angles, so a device shared between
        // ports would show up as one port's settings spoiling the other's.
        for (u32 port : {0u, 1u}) ASSERT_TRUE(p.PutFlowPdType(port, PD_WEIR_V));
        ASSERT_TRUE(p.PutFlowPdArg(0, 0, 90.0f));
        ASSERT_TRUE(p.PutFlowPdArg(1, 0, 0.0f));  // no V-notch has that angle
        ASSERT_TRUE(p.PutFlowPdType(2, PD_NONE));
    });
    TFlowSensor a, b, c;
    a.Init(SENSOR_PORT_1);
    b.Init(SENSOR_PORT_2);
    c.Init(SENSOR_PORT_3);
    // This pointer is kept across port 2's refused configuration and used again afterwards, to
    // show that the refusal did not disturb it.
    TPrimaryDevice* dev = a.GetPrimaryDevice();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetType(), PD_WEIR_V);
    EXPECT_EQ(b.GetPrimaryDevice(), nullptr);  // refused: the driver computes no flow
    // Port 2's refusal left port 1's device configured.
    double flow = 0;
    EXPECT_EQ(dev->CalcFlow(flow, 3.0, 0), 0);
    EXPECT_GT(flow, 0);
    // A port set to no device still gets an object of its own. Null is the answer for a refused
    // configuration, so callers can tell the two apart.
    ASSERT_NE(c.GetPrimaryDevice(), nullptr);
    EXPECT_NE(c.GetPrimaryDevice(), TSensor::GetPrimaryDeviceObj(PD_NONE));
    EXPECT_EQ(TSensor::GetPrimaryDeviceObj(PD_NONE)->GetType(), PD_NONE);
    // PD_NUM_TYPES is one past the last type and gives null.
    EXPECT_EQ(TSensor::GetPrimaryDeviceObj(PD_NUM_TYPES), nullptr);
}

// ---- port assignment ----

std::vector<u32> Events;
// Keeps only the event ids. The single instance has static lifetime, as the event link is wired to
// its address.
struct TEventRecorder : IEventSink {
    void AddEvent(TEventIds::EventIdT id, char) override { Events.push_back(id); }
} eventRecorder;

// The channels of a source that a scan up to the first free channel finds.
std::vector<u8> ChannelsOf(u8 source) {
    std::vector<u8> found;
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct ch;
        TPgmFile::GetPgm()->GetLogChanSetupInfo(c, ch);
        // Stopping here is what gives the test its force: if channels 0 and 1 were freed and left
        // as a gap, the scan would end at once and channels 2 and 3 would never be found.
        if (ch.source == DATA_SRC_NONE) break;
        if (ch.source == source) found.push_back(c);
    }
    return found;
}

class SensorAssignment : public SensorBase {
protected:
    void SetUp() override {
        SensorBase::SetUp();
        eventSinkLinkG.Wire(&eventRecorder);
        EditPgm([](TPgmSettings& p) {
            u8 c = 0;
            // Gives channels 0 and 1 to port 1 and channels 2 and 3 to port 3, level first and
            // then flow. Sources count ports from 1, whereas the port assignments below count from
            // 0.
            for (u8 source : {1, 1, 3, 3}) {
                TPgmSettings::LogChanStruct ch = {source, SENSOR_ULVEX,
                                                  static_cast<u8>(c % 2 ? PARAM_FLOW : PARAM_LEVEL), 15, 15};
                ASSERT_TRUE(p.PutLogChanSetupInfo(c++, ch));
            }
            p.PutSensorTypeFromPortAssign(0, SENSOR_ULVEX);
            p.PutSensorTypeFromPortAssign(2, SENSOR_ULVEX);
        });
        // Cleared last, so that events raised while setting up do not count in the tests.
        Events.clear();
    }
};

TEST_F(SensorAssignment, FreesThePortsChannelsAndKeepsTheOthersFindable) {
    ASSERT_EQ(ChannelsOf(3), (std::vector<u8>{2, 3}));
    // What a programming screen holds open is not touched.
    TPgmSettings screens(0);
    TPgmFile::CopyPgm(&screens);
    // A byte copy of the separate program, taken before the change and compared afterwards.
    const std::vector<u8> before(screens.PgmPtr(), screens.PgmPtr() + TPgmSettings::PGM_SIZE);

    TSensor::SetSensorPortAssignment(SENSOR_PORT_1, SENSOR_NOT_ASSIGNED);
    EXPECT_EQ(TSensor::GetSensorPortAssignment(SENSOR_PORT_1), SENSOR_NOT_ASSIGNED);
    EXPECT_EQ(TSensor::GetSensorPortAssignment(SENSOR_PORT_3), SENSOR_ULVEX);
    EXPECT_TRUE(ChannelsOf(1).empty());
    // Port 3's channels have moved down from 2 and 3 to 0 and 1, closing the gap that port 1 left.
    EXPECT_EQ(ChannelsOf(3), (std::vector<u8>{0, 1}));
    EXPECT_EQ(std::vector<u8>(screens.PgmPtr(), screens.PgmPtr() + TPgmSettings::PGM_SIZE), before);
    // Freeing channels is a destructive change: the logs are erased.
    EXPECT_EQ(Events, std::vector<u32>{69});
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SensorAssignment, ARefusedProgramLeavesTheLiveOneAndModelZeroIgnoresPortsThreeAndFour) {
    // A live program that no longer verifies (a channel of sensor type 0).
    TPgmSettings* live = TPgmFile::GetPgm();
    // Writes straight into the live program, past the check that SetPgm would make; EditPgm could
    // not produce this state.
    live->Wr8(TPgmSettings::OFF_LOG_CHAN + TPgmSettings::LOG_CHAN_SIZE * 15 + 1, 0);
    // (Copying refreshes the live program's id; the settings stay.)
    const std::vector<u8> before(live->PgmPtr(), live->PgmPtr() + TPgmSettings::PGM_ID_OFFSET);
    TSensor::SetSensorPortAssignment(SENSOR_PORT_1, SENSOR_NOT_ASSIGNED);
    EXPECT_EQ(std::vector<u8>(live->PgmPtr(), live->PgmPtr() + TPgmSettings::PGM_ID_OFFSET), before);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    // Makes the program valid again. Otherwise the unchanged port 3 below might be due to another
    // refusal and not to model 0.
    live->Wr8(TPgmSettings::OFF_LOG_CHAN + TPgmSettings::LOG_CHAN_SIZE * 15 + 1, SENSOR_NOT_ASSIGNED);

    SetModelType(0);
    TSensor::SetSensorPortAssignment(SENSOR_PORT_3, SENSOR_NOT_ASSIGNED);
    EXPECT_EQ(TSensor::GetSensorPortAssignment(SENSOR_PORT_3), SENSOR_ULVEX);
    EXPECT_EQ(ChannelsOf(3), (std::vector<u8>{2, 3}));
}

// ---- debug records ----

TEST_F(SensorBase, DebugFileShowsTheNineNewestAfterTheEleventhFailure) {
    for (u32 i = 0; i < 11; ++i) {
        // The values are type, port, command, boot or data, response size and retry count, as the
        // expected text below shows. The clock moves one second per failure, so each record has
        // its own time stamp.
        TSensor::m_snsrFailureInfo = {SENSOR_ULVEX, i % 4, i, i % 2, 0, 3};
        TSensor::UpdateSnsrDebugInfo(&TSensor::m_snsrFailureInfo);
        Advance(1);
    }
    std::string want;
    auto record = [&](u32 i) {
        want += "SnsrPort=" + std::to_string(i % 4) +
                "\nSnsrType=RT5200\nCmdType(0-Boot/1-Data)=" + std::to_string(i % 2) +
                "\ncommandEnum=" + std::to_string(i) +
                "\nRespSizeFromSnsr=0\nm_RetryCnt=3\nm_RecTimeStamp=" + std::to_string(kNow + i) + "\n\n";
    };
    // The newest record comes first, then 9 down to 2: nine in all, with 0 and 1 dropped. A
    // response size of 0 leaves out the line of received bytes.
    record(10);
    for (u32 i = 9; i >= 2; --i) record(i);
    EXPECT_EQ(m_board.ReadFile(TSnsrDebugInfo::kFile), want);
}

TEST_F(SensorBase, DebugRecordKeepsTheReceivedFrame) {
    // The values wrap after 255, so byte 256 is 0 again, which the mask in the expected text
    // follows.
    for (u32 i = 0; i < 300; ++i) TSensor::m_msgBuf[i] = static_cast<u8>(i);
    TSensor::m_snsrFailureInfo = {99, 1, 13, 0, 300, 3};  // no sensor of that type
    TSensor::UpdateSnsrDebugInfo(&TSensor::m_snsrFailureInfo);
    std::string bytes;
    for (u32 i = 0; i < 300; ++i) bytes += std::to_string(i & 0xFF) + " ";
    EXPECT_EQ(m_board.ReadFile(TSnsrDebugInfo::kFile),
              "SnsrPort=1\nSnsrType=Not Detecte\nCmdType(0-Boot/1-Data)=0\ncommandEnum=13\nRespSizeFromSnsr=300\n"
              "CmdRecFromSnsr=" +
                  bytes + "\nm_RetryCnt=3\nm_RecTimeStamp=" + std::to_string(kNow) + "\n\n");
    // A count past the frame buffer keeps the buffer only.
    TSensor::m_snsrFailureInfo = {SENSOR_ULVEX, 0, 1, 1, 65535, 3};
    TSensor::UpdateSnsrDebugInfo(&TSensor::m_snsrFailureInfo);
    // The record still reports the size it was given, 65535; only the bytes copied are limited.
    EXPECT_NE(m_board.ReadFile(TSnsrDebugInfo::kFile).find("RespSizeFromSnsr=65535\n"), std::string::npos);
}

TEST_F(SensorBase, AnUnwritableDebugFileIsSkippedAndTheRecordsKept) {
    const std::string dir = m_board.Path("/home/root");
    std::filesystem::remove_all(dir);
    // A plain file now stands where the directory was, so the debug file's path cannot be opened.
    m_board.WriteFile("/home/root", "not a directory");
    TSensor::m_snsrFailureInfo = {SENSOR_ULVEX, 0, 4, 1, 0, 3};
    TSensor::UpdateSnsrDebugInfo(&TSensor::m_snsrFailureInfo);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    // The plain file has to go first, as a directory cannot be created over it.
    std::filesystem::remove(dir);
    std::filesystem::create_directories(dir);
    TSensor::m_snsrFailureInfo.command = 5;
    TSensor::UpdateSnsrDebugInfo(&TSensor::m_snsrFailureInfo);
    const std::string text = m_board.ReadFile(TSnsrDebugInfo::kFile);
    EXPECT_NE(text.find("commandEnum=5\n"), std::string::npos);
    // Record 4 could not be written when it happened. Finding it here shows that records are held
    // in memory and that the file is written from them.
    EXPECT_NE(text.find("commandEnum=4\n"), std::string::npos);
}

}  // namespace
