/*
 * Drives the TUlvex level sensor against a simulated RT5200 that answers the frames sent on a fake
 * bus. Each test boots the driver or sends a query through Walk, then looks at the frames, the
 * simulator's registers, the sensor info, the events or the logged values. Raw distances are
 * counts of 0.003384 in, and the level is the zero-level distance less the measured one. The
 * port's program block supplies burst size, filters, holds and gain, so several tests change it
 * before they query. Later tests cover failing replies, flow, and the stored record with its file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "TRegisterServer.h"
#include "TAssertRecorder.h"
#include "TFileLog.h"
#include "TFileSystem.h"
#include "TLeBytes.h"
#include "TLevelFixture.h"
#include "TRt5200Sim.h"
#include "TSmartSensorSim.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "TUlvex.h"

namespace {

constexpr SensorPortT kPort = SENSOR_PORT_2;
// Each port has 29 bytes in the image, so an index used with Block() counts from the start of this
// port's own bytes.
constexpr u32 kUlvexBlock = 1503 + 29 * kPort;  // the port's RT5200 block in the program image

// A register source that gives out the driver under test for kPort and null for the other ports.
struct TDriverFiles : TLiveRegisterSource {
    TFileInterface* driver = nullptr;
    TFileInterface* SensorDriver(SensorPortT port) override { return port == kPort ? driver : nullptr; }
};

// Fixture that attaches one TUlvex to kPort and publishes it through the global register server.
class Ulvex : public TLevelFixture {
protected:
    void SetUp() override {
        TLevelFixture::SetUp();
        Attach(m_sensor, kPort);
        m_files.driver = &m_sensor;
        regServerG.SetSource(&m_files);
    }
    void TearDown() override {
        // The server is global while m_files dies with the fixture, so the pointer is withdrawn
        // first.
        regServerG.SetSource(nullptr);
        TLevelFixture::TearDown();
    }
    void Play(TRt5200Sim& sim) {
        // The simulator is captured by reference and has to live as long as frames are sent.
        // Calling Play again with another simulator swaps the device in mid-test.
        m_bus->m_peer = [&sim](const Bytes& r) { return sim.Answer(r); };
    }
    // Boot, then one query of the type, decoded.
    bool Query(TRt5200Sim& sim, MeasureTypeT type = MEASURE_ROUTINE) {
        // Only the data sequence is walked here, so the caller boots first. Processing runs even
        // after a failed walk, and its last argument 0 leaves a routine reading in the buffer
        // instead of logging it.
        Play(sim);
        const bool ok = Walk(m_sensor, false, type);
        TTimeDate t = Now();
        m_sensor.ProcessRawData(type, t, 0);
        return ok;
    }
    bool Boot(TRt5200Sim& sim) {
        Play(sim);
        return Walk(m_sensor, true, MEASURE_ROUTINE);
    }
    // Writing through this pointer changes the live program byte directly, without a setter, which
    // is how out-of-range values get in.
    static u8* Block() { return TPgmFile::GetPgm()->PgmPtr() + kUlvexBlock; }

    TUlvex m_sensor;
    TDriverFiles m_files;
};

// The boot reads register 256 at address 248, then registers 800, 530 and 256 at address 1, writes
// 256 and reads it at 248 once more.
TEST_F(Ulvex, BootSendsItsSixFramesAndTakesTheIdentity) {
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    const std::vector<Bytes> expected = {
        Hex("F8 03 01 00 00 01 91 9F"),       Hex("01 03 03 20 00 01 85 84"), Hex("01 03 02 12 00 01 25 B7"),
        Hex("01 03 01 00 00 01 85 F6"),       Hex("01 10 01 00 00 01 02 08 61 70 B8"),
        Hex("F8 03 01 00 00 01 91 9F"),
    };
    ASSERT_EQ(m_bus->m_sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ToHex(m_bus->m_sent[i]), ToHex(expected[i])) << i;
        // Checks the expected literals themselves: the last two bytes are cut off and the CRC is
        // computed anew, so a typing error in the table shows up here.
        EXPECT_EQ(ToHex(expected[i]), ToHex(HexCrc(ToHex(Bytes(expected[i].begin(), expected[i].end() - 2))))) << i;
    }
    EXPECT_EQ(m_sensor.GetSensorInfo().m_model, 1000);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_firmware, 12);
    // 2145 is 0x861, where bit 0x10 is already clear, so the mask leaves 2145, the value the fifth
    // frame wrote.
    EXPECT_EQ(sim.Map().Register(256), 2145 & ~0x10);
    EXPECT_TRUE(sim.Map().Faults().empty());
}

TEST_F(Ulvex, GetDataOfTheDefaultProgramWritesTheImagesAndReadsSixteenFreshSamples) {
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    // Drops the boot frames so that the indexes below count from the first frame of the query.
    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim));
    // Four register writes, then one read for each sample of the burst of 16.
    ASSERT_EQ(m_bus->m_sent.size(), 4u + 16u);
    // Sixteen registers from 288 on, 32 data bytes; the first holds 88.
    EXPECT_EQ(ToHex(m_bus->m_sent[0]), ToHex(HexCrc("01 10 01 20 00 10 20 00 58 00 FF 00 00 00 00 03 E8 00 00 00 52 "
                                                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
    // 256..287: the computed places hold period 0/50, power 10, 1551 and
    // 46099 counts and the gain words of profile 1.
    EXPECT_EQ(ToHex(m_bus->m_sent[1]),
              ToHex(HexCrc("01 10 01 00 00 20 40 08 61 00 00 00 34 02 02 00 00 00 32 00 0A 06 0F B4 13 04 9E 8A 85 "
                           "00 00 00 C8 00 28 00 C8 00 01 0D DA 00 4A 00 00 00 00 00 C8 00 05 1B B4 00 4A 00 00 00 00 "
                           "00 C8 00 00 00 05 10 20 05 00 00 93")));
    // Single zero words go to registers 304 and 309 before the sampling starts. Each read after
    // that asks for seven registers from 520.
    EXPECT_EQ(ToHex(m_bus->m_sent[2]), ToHex(HexCrc("01 10 01 30 00 01 02 00 00")));
    EXPECT_EQ(ToHex(m_bus->m_sent[3]), ToHex(HexCrc("01 10 01 35 00 01 02 00 00")));
    for (size_t i = 4; i < m_bus->m_sent.size(); ++i) EXPECT_EQ(ToHex(m_bus->m_sent[i]), ToHex(HexCrc("01 03 02 08 00 07")));
    EXPECT_EQ(m_sensor.GetSensorInfo().m_rawCount, 16);
    EXPECT_TRUE(sim.Map().Faults().empty());
}

TEST_F(Ulvex, TheKeptWindowDropsTheLowestAndHighestAndTheLevelFollows) {
    TRt5200Sim::PresetStruct p;
    // 16 samples: sorted, 5 to 12 are 1000..1007 (mean 1003).
    p.distances = {10, 20, 30, 40, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 3000, 3001, 3002, 3003};
    p.temperatureC = -2.5f;
    TRt5200Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    EditPgm([](TPgmSettings& s) { PutChannel(s, 0, kPort, SENSOR_ULVEX, PARAM_LEVEL); });
    ASSERT_TRUE(Query(sim));
    // The first sample of the burst is the one after the boot reads.
    EXPECT_EQ(m_sensor.GetLastAvg(), 1003);
    const TUlvex::TSensorInfo& r = m_sensor.GetSensorInfo();
    EXPECT_FLOAT_EQ(r.m_distance, 1003 * 0.003384f);
    // 12 in is the zero-level distance in the program: 12 - 3.394 gives a level of about 8.606 in.
    EXPECT_FLOAT_EQ(r.m_level, 12 - 1003 * 0.003384f);
    EXPECT_FLOAT_EQ(r.m_temperature, -2.5f);
    EXPECT_FLOAT_EQ(NowValue(0), r.m_level);
    EXPECT_EQ(m_sensor.GetBufCount(), 1);
}

// The sequence number tells a new sample from one already taken, so a burst needs more reads than
// samples when the driver polls faster than the device measures.
TEST_F(Ulvex, ARepeatedSequenceNumberIsReadAgainNotCounted) {
    u32 clock = 0;
    TRt5200Sim sim({}, [&clock] { return clock += 125; });  // two reads per 250 ms sample
    ASSERT_TRUE(Boot(sim));
    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim));
    EXPECT_EQ(m_sensor.GetSensorInfo().m_rawCount, 16);
    // Sixteen samples at two reads each make about 32. The bound of 30 leaves room for samples
    // that are read only once.
    EXPECT_GE(m_bus->m_sent.size(), 4u + 30u);  // each sample read about twice
}

TEST_F(Ulvex, AFailedDistanceReadIsSentAgainFiveTimesBeforeARetryCounts) {
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    // Every third distance reply arrives broken.
    u32 reads = 0;
    m_bus->m_peer = [&sim, &reads](const Bytes& r) {
        Bytes a = sim.Answer(r);
        // Function 3 is a register read, so writes are neither counted nor damaged. Inverting the
        // last byte breaks the CRC. With every third reply lost, 23 reads give 7 broken and 16
        // good ones.
        if (r[1] == 3 && ++reads % 3 == 0) a.back() ^= 0xFF;
        return a;
    };
    m_bus->m_results.clear();
    ASSERT_TRUE(Walk(m_sensor, false, MEASURE_ROUTINE));
    // The driver sends the read again by itself, so no error reaches the sensor object.
    EXPECT_EQ(std::count(m_bus->m_results.begin(), m_bus->m_results.end(), TSensor::DECODE_ERROR), 0);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_rawCount, 16);
    // All broken: five sent again inside the driver, then every failure
    // goes to the sensor object, whose retries end the query.
    m_bus->m_peer = [&sim](const Bytes& r) {
        Bytes a = sim.Answer(r);
        if (r[1] == 3) a.back() ^= 0xFF;
        return a;
    };
    m_bus->m_results.clear();
    m_bus->m_sent.clear();
    EXPECT_FALSE(Walk(m_sensor, false, MEASURE_ROUTINE));
    // Four writes, the first read with its five repeats, then five more reads from the sensor
    // object's retries: 15 frames.
    EXPECT_EQ(m_bus->m_sent.size(), 4u + 6u + 5u);
}

TEST_F(Ulvex, HoldsKeepTheAverageThenDropToZeroAndAGoodReadingReArmsThem) {
    TRt5200Sim::PresetStruct good;
    good.distances = {2000};
    TRt5200Sim sim(good);
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    ASSERT_EQ(m_sensor.GetLastAvg(), 2000);
    // Five zero samples: the four lowest are rejected, one stays in the window.
    TRt5200Sim::PresetStruct bad;
    // The window keeps one 0 and seven 2000s. Their mean would be 1750, but a single zero marks
    // the whole reading as lost, so the old average stands in. The pattern is as long as the
    // burst, so every query sees all five zeros.
    bad.distances = {0, 0, 0, 0, 0, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};
    TRt5200Sim echoLoss(bad);
    // Four lost readings are held and the fifth gives zero and the event. The second round shows
    // that a good reading restores the full number of holds.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Query(echoLoss));
            EXPECT_EQ(m_sensor.GetLastAvg(), 2000) << round << " " << i;
            EXPECT_EQ(m_sensor.GetHoldCount(), i + 1);
        }
        m_events.clear();
        ASSERT_TRUE(Query(echoLoss));
        EXPECT_EQ(m_sensor.GetLastAvg(), 0);
        EXPECT_EQ(m_sensor.GetSensorInfo().m_level, 0.0f);
        EXPECT_EQ(m_events, std::vector<u32>{TEventIds::EVT_ECHO_LOSS});
        ASSERT_TRUE(Query(sim));  // good again: the holds are there for the next loss
        EXPECT_EQ(m_sensor.GetHoldCount(), 0);
    }
}

TEST_F(Ulvex, SpikesBeyondTheZeroLevelDistanceLogDataSpike) {
    TRt5200Sim::PresetStruct p;
    p.distances = {5000};  // 16.9 in, above 1.2 x 12 in
    TRt5200Sim sim(p);
    // Without holds the very first bad reading raises the event.
    Block()[13] = 0;  // no holds
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    EXPECT_EQ(m_events, std::vector<u32>{TEventIds::EVT_DATA_SPIKE});
    // The count is 8, not 16, because only samples in the kept window are looked at.
    EXPECT_EQ(m_sensor.GetSensorInfo().m_outOfRangeCount, 8);
    // A calibration reading does not count them.
    m_events.clear();
    ASSERT_TRUE(Query(sim, MEASURE_CALIBRATION));
    EXPECT_EQ(m_sensor.GetSensorInfo().m_outOfRangeCount, 0);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(Ulvex, MedianFilterOfThreeAndItsPartialFills) {
    // Offset 9 is the median size. The filter reads it from the program of the port given to Init,
    // which is why the second sensor below is initialised too.
    Block()[9] = 3;
    const struct {
        u16 in, out;
    } steps[] = {{100, 100}, {300, 200}, {200, 200}, {900, 300}, {40000, 900}};
    for (const auto& s : steps) EXPECT_EQ(m_sensor.MedianFilter(s.in), s.out) << s.in;
    TUlvex fresh;
    fresh.Init(kPort);
    EXPECT_EQ(fresh.MedianFilter(40000), 40000);
    // 40000 + 42000 = 82000 does not fit in 16 bits; wrapped, it would give 16464 / 2 = 8232.
    EXPECT_EQ(fresh.MedianFilter(42000), 41000);  // summed without wrap-around
}

TEST_F(Ulvex, ProgramBytesUsedAsSizesAreBounded) {
    const struct {
        u8 size, up, low;
        TUlvex::BurstStruct want;
    } bursts[] = {
        {16, 4, 4, {16, 4, 4}}, {0, 4, 4, {16, 4, 4}},  {51, 0, 0, {16, 4, 4}},
        {8, 4, 4, {8, 0, 0}},   {50, 10, 39, {50, 10, 39}}, {1, 0, 0, {1, 0, 0}},
    };
    for (const auto& b : bursts) {
        const TUlvex::BurstStruct got = TUlvex::BoundedBurst(b.size, b.up, b.low);
        EXPECT_EQ(got.size, b.want.size) << int(b.size);
        EXPECT_EQ(got.upper, b.want.upper) << int(b.size);
        EXPECT_EQ(got.lower, b.want.lower) << int(b.size);
    }
    // The valid rates match 200 / rate in whole numbers, 200 / 3 = 66 for one. Rates 0 and 11 give
    // the period of rate 4.
    EXPECT_EQ(TUlvex::SamplePeriod(3), 66u);
    EXPECT_EQ(TUlvex::SamplePeriod(4), 50u);
    EXPECT_EQ(TUlvex::SamplePeriod(10), 20u);
    EXPECT_EQ(TUlvex::SamplePeriod(0), 50u);
    EXPECT_EQ(TUlvex::SamplePeriod(11), 50u);
    EXPECT_EQ(TUlvex::BoundedGainProfile(6), 1);
    EXPECT_EQ(TUlvex::BoundedGainProfile(5), 5);

    // Bad bytes in the live program: a full query still runs, no assertion.
    Block()[9] = 4;    // median size
    Block()[10] = 60;  // burst size
    Block()[18] = 0;   // sample rate
    Block()[27] = 9;   // gain profile
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim));
    EXPECT_EQ(m_sensor.GetSensorInfo().m_rawCount, 16);
    // The registers hold the same 50, 4128, 147 and 88 as under the default program, so the bad
    // rate and gain bytes led to the defaults.
    EXPECT_EQ(sim.Map().Register(261), 50);
    EXPECT_EQ(sim.Map().Register(285), 4128);
    EXPECT_EQ(sim.Map().Register(287), 147);
    EXPECT_EQ(sim.Map().Register(288), 88);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Ulvex, InPipeMountingLogsTheDistanceShorterAndFlowZeroRunsNoTotals) {
    TRt5200Sim::PresetStruct p;
    p.distances = {2000};  // at the zero-level distance: level 0, flow 0
    TRt5200Sim sim(p);
    EditPgm([](TPgmSettings& s) {
        // Puts the zero level at 2000 counts, 6.768 in, exactly the distance the simulator
        // reports.
        ASSERT_TRUE(s.PutUlvexZeroLvlDts(kPort, 2000 * 0.003384f));
        ASSERT_TRUE(s.PutUlvexSensorType(kPort, 1));
        PutChannel(s, 0, kPort, SENSOR_ULVEX, PARAM_DISTANCE);
        PutChannel(s, 1, kPort, SENSOR_ULVEX, PARAM_FLOW);
        PutLinearFlow(s, kPort);
    });
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    const f32 d = m_sensor.GetSensorInfo().m_distance;
    // This mounting takes 5.25 in off the logged distance only: 6.768 - 5.25 = 1.518, while
    // m_distance keeps the full value.
    EXPECT_FLOAT_EQ(NowValue(0), d - 5.25f);
    TTimeDate t = Now();
    // The last argument 1 makes this a logging pass, which uses up the buffered readings; the
    // count below is therefore 0.
    m_sensor.ProcessRawData(MEASURE_ROUTINE, t, 1);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_flow, 0.0f);
    EXPECT_EQ(TSensor::GetFlowTotalizer(kPort), 0.0f);
    EXPECT_EQ(m_sensor.GetBufCount(), 0);
    // A positive flow runs them.
    TRt5200Sim::PresetStruct q;
    // 500 counts nearer than the zero level give a level of 1.692 in, enough for a flow.
    q.distances = {1500};
    TRt5200Sim flowing(q);
    for (int i = 0; i < 2; ++i) {  // totals grow between two updates
        ASSERT_TRUE(Query(flowing));
        m_sensor.ProcessRawData(MEASURE_ROUTINE, t, 1);
        TSysClock::Advance(60);
    }
    EXPECT_GT(m_sensor.GetSensorInfo().m_flow, 0.0f);
    EXPECT_GT(TSensor::GetFlowTotalizer(kPort), 0.0f);
}

// A velocity driver on another port, as the flow velocity source names it.
class TVelocitySource : public TUlvex {
public:
    // Sets the inherited velocity directly, so the source port needs no boot or query.
    void SetVelocity(f32 v) { m_lastVelocity = v; }
};

TEST_F(Ulvex, FlowTakesTheVelocityOfThePortTheProgramNames) {
    TVelocitySource source;
    TSensor::SetSensorDriver(SENSOR_PORT_4, &source, 0);
    source.SetVelocity(2.5f);
    // The program numbers velocity sources from 1, so 4 names SENSOR_PORT_4, and 0 further down
    // means no source.
    EditPgm([](TPgmSettings& s) { ASSERT_TRUE(s.PutFlowVelSrc(kPort, 4)); });
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 2.5f);
    const f32 withVelocity = m_sensor.GetSensorInfo().m_flow;  // the default area-velocity pipe
    EXPECT_GT(withVelocity, 0.0f);
    EditPgm([](TPgmSettings& s) { ASSERT_TRUE(s.PutFlowVelSrc(kPort, 0)); });
    ASSERT_TRUE(Query(sim));
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 0.0f);
    EXPECT_LT(m_sensor.GetSensorInfo().m_flow, withVelocity);
}

TEST_F(Ulvex, AFrozenSequenceNumberFailsTheReadAfterThreePeriods) {
    TRt5200Sim::PresetStruct p;
    p.frozenSequence = true;
    TRt5200Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    sysTimeG = 0;
    // The injected clock moves 100 ms at each sleep between reads.
    SetDelayHook([](u64) { sysTimeG += 100; });
    Play(sim);
    // A value no step can have, so the check below passes only if Walk has set it.
    u32 failed = 99;
    EXPECT_FALSE(Walk(m_sensor, false, MEASURE_ROUTINE, &failed));
    // Steps count from 0: the four writes are 0 to 3, and 4 is the distance read.
    EXPECT_EQ(failed, 4u);
    // One sample taken, then about ten repeats to 1 s, then the failures.
    EXPECT_LT(m_bus->m_sent.size(), 40u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    TTimeDate t = Now();
    const f32 before = m_sensor.GetSensorInfo().m_level;
    m_sensor.ProcessRawData(MEASURE_ROUTINE, t, 0);
    // Processing after a failed query must leave the last level as it was.
    EXPECT_EQ(m_sensor.GetSensorInfo().m_level, before);
}

TEST_F(Ulvex, AnAnswerAtAddress248EndsItsStepAfterOneMoreTimeOut) {
    TRt5200Sim::PresetStruct p;
    p.answerAt248 = true;
    TRt5200Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    EXPECT_EQ(m_bus->m_sent.size(), 6u);  // nothing sent again
    // The first two results belong to the first boot frame, which goes to address 248. The driver
    // hears the answer, waits once more and then ends the step.
    const std::vector<u8> results(m_bus->m_results.begin(), m_bus->m_results.begin() + 2);
    EXPECT_EQ(results, (std::vector<u8>{TSensor::DECODE_KEEP_WAITING, TSensor::DECODE_DONE}));
}

TEST_F(Ulvex, AnUnknownModelFailsTheBootKeepsTheStoredOneAndFailsAQuery) {
    TRt5200Sim sim({});
    ASSERT_TRUE(Boot(sim));
    TRt5200Sim::PresetStruct p;
    p.model = 2001;
    TRt5200Sim other(p);
    u32 failed = 0;
    Play(other);
    EXPECT_FALSE(Walk(m_sensor, true, MEASURE_ROUTINE, &failed));
    // Step 1 is the read of register 800. The refused model does not overwrite the stored 1000.
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_model, 1000);

    // Init clears the model, and the query then stops at its second step although the device
    // itself is a known one.
    m_sensor.Init(kPort);  // no model read since
    Play(sim);
    EXPECT_FALSE(Walk(m_sensor, false, MEASURE_ROUTINE, &failed));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Ulvex, AForcedQueryStoresTheRecordThatTheSensorFileServes) {
    TRt5200Sim::PresetStruct p;
    p.distances = {2000};
    TRt5200Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    EXPECT_EQ(m_sensor.GetBufCount(), 0);  // forced readings are not buffered
    u8 rec[134];
    // The length has to be exactly 134 and the buffer not null; otherwise the call returns 0.
    ASSERT_EQ(m_sensor.GetLastSensorInfo(rec, sizeof rec), 1);
    EXPECT_EQ(m_sensor.GetLastSensorInfo(rec, 133), 0);
    EXPECT_EQ(m_sensor.GetLastSensorInfo(nullptr, 134), 0);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(TLeBytes::GetU16(rec + 2), 1000);
    EXPECT_EQ(rec[5], 12);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 10), 2000 * 0.003384f);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 26), 12.0f);
    EXPECT_EQ(rec[30], 16);
    // The average lies at an odd offset, so the record is read byte by byte through TLeBytes.
    EXPECT_EQ(TLeBytes::GetU16(rec + 31), 2000);
    EXPECT_EQ(rec[133], 0xFF);

    // 74 words are 148 bytes: a 14-byte header and the 134-byte record.
    EXPECT_EQ(m_sensor.GetFileSize(SLAVE_PORT_RS485), 74u);
    u8 file[148];
    ASSERT_TRUE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 148, file));
    EXPECT_EQ(file[6], TFileLog::REC_ULVEX);
    EXPECT_EQ(0, std::memcmp(file + 14, rec, 134));
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 13, file));
    // 140 + 8 ends exactly at byte 148 and is allowed, while 140 + 10 below runs past it.
    EXPECT_TRUE(m_sensor.ReadFile(SLAVE_PORT_RS485, 140, 8, file));
    // Past the end or without a buffer: refused, no assertion.
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 140, 10, file));
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 148, nullptr));
    // A PC's read through the file-transfer side.
    const u8 h = TFileSystem::OpenReadFile(FILE_SENSOR_PORT_2, SLAVE_PORT_RS485);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(TFileSystem::ReadFromFile(h, 0, 148, file));
    // Offset and length are each within the file, but together they reach 200.
    EXPECT_FALSE(TFileSystem::ReadFromFile(h, 100, 100, file));
    TFileSystem::CloseFile(h, SLAVE_PORT_RS485, 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
