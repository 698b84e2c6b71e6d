/*
 * Drives a bubbler level driver on port 3 against a simulated register device and checks the
 * frames sent, the readings kept, the events logged and the program settings changed. A walk sends
 * one sequence over the fake bus and feeds the simulator's answers back; ProcessRawData then turns
 * the readings into level and flow. Boot comes before the queries, since its broadcast gives the
 * device the address 247 that later frames carry. The command code that picks a forced walk's
 * frames is static, so the fixture clears it at setup and runs a leftover accepted query at
 * teardown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PrimDevTypeT.h"
#include "TAssertRecorder.h"
#include "TBubbler.h"
#include "TBubblerCmdSink.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLevelFixture.h"
#include "TRt5300Sim.h"
#include "TSensorFsm.h"
#include "TWeirV.h"

namespace {

constexpr SensorPortT kPort = SENSOR_PORT_3;

// The sensor object's side of a forced query: it accepts each request and
// notes the code the walk would see at that moment.
struct TForcedQueries : IForcedQueries {
    // Codes in the order the requests came. A refused request is recorded too, because the push
    // happens before the answer is given.
    std::vector<u8> accepted;
    bool answer = true;
    u8 StartForced(SensorPortT, MeasureTypeT, bool) override {
        accepted.push_back(TBubbler::GetBubblerDataCmd());
        return answer ? 1 : 0;
    }
    u32 ForcedStatus() override { return 0; }
};

class Bubbler : public TLevelFixture {
protected:
    void SetUp() override {
        TLevelFixture::SetUp();
        Attach(m_sensor, kPort);
        // The global state machine keeps a pointer to a member of this fixture, so TearDown has to
        // take it back before the fixture is destroyed.
        sensorFsmG.SetForcedQueries(&m_queries);
        TBubbler::SetBubblerDataCmd(0, 0);
    }
    void TearDown() override {
        // A forced query the test had accepted but never ran goes now: the
        // next test starts without a pending code.
        TRt5300Sim sim({});
        // The peer must be in place before the walk below, which would otherwise talk to the
        // simulator of the finished test, and that one is already gone.
        Play(sim);
        (void)Walk(m_sensor, false, MEASURE_FORCED);
        sensorFsmG.SetForcedQueries(nullptr);
        TLevelFixture::TearDown();
    }
    // The lambda holds sim by reference: the simulator must live for as long as the bus may still
    // send. A later call replaces the peer.
    void Play(TRt5300Sim& sim) {
        m_bus->m_peer = [&sim](const Bytes& r) { return sim.Answer(r); };
    }
    bool Boot(TRt5300Sim& sim) {
        Play(sim);
        return Walk(m_sensor, true, MEASURE_ROUTINE);
    }
    // Processing runs even when the walk failed, since the driver is then expected to go on with
    // its last level. The return value tells only how the walk went, so tests of bad replies check
    // it for false and still look at the results.
    bool Query(TRt5300Sim& sim, MeasureTypeT type = MEASURE_ROUTINE, char logNow = 0) {
        Play(sim);
        const bool ok = Walk(m_sensor, false, type);
        TTimeDate t = Now();
        m_sensor.ProcessRawData(type, t, logNow);
        return ok;
    }

    TBubbler m_sensor;
    TForcedQueries m_queries;
};

TEST_F(Bubbler, BootGivesTheAddressByBroadcastAndReadsTheIdentityAndSettings) {
    TRt5300Sim::PresetStruct p;
    p.rate = 4;
    p.levelAdjustCm = 2.54f;
    TRt5300Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    // Two address broadcasts, one read of register 0100 hex, six reads from index 3, the clock
    // write at index 9 and six settings reads from index 10 make 16.
    ASSERT_EQ(m_bus->m_sent.size(), 16u);
    const char* golden[] = {"00 06 27 0D 00 F7 52 EA", "00 06 27 0D 00 F7 52 EA", "F7 03 01 00 00 01 91 60", nullptr,
                            "F7 03 27 0B 00 01 EB EA"};
    // Index 3 has no text here; it is covered by the loop over reads below, which starts at that
    // frame.
    for (u32 i = 0; i < 5; ++i) {
        if (golden[i] != nullptr) {
            EXPECT_EQ(ToHex(m_bus->m_sent[i]), golden[i]) << i;
        }
    }
    // Read after the walk, so the comparison holds only while this clock still gives the value it
    // gave when the frame was built.
    const u32 t = TBubbler::GetTime();
    Bytes time = HexCrc("F7 10 26 FC 00 02 04");
    // The time goes in ahead of the two CRC bytes, low word first and each word high byte first:
    // 11223344 hex is sent as 33 44 11 22. The old CRC no longer fits, so the next line drops it
    // and computes a new one.
    time.insert(time.end() - 2, {u8(t >> 8), u8(t), u8(t >> 24), u8(t >> 16)});
    EXPECT_EQ(ToHex(m_bus->m_sent[9]), ToHex(HexCrc(ToHex(Bytes(time.begin(), time.end() - 2)))));
    const char* reads[] = {"F7 03 27 0C 00 01", "F7 03 27 0B 00 01", "F7 03 26 C3 00 01", "F7 03 27 08 00 01",
                           "F7 03 27 09 00 01", "F7 03 27 0A 00 01"};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(ToHex(m_bus->m_sent[3 + i]), ToHex(HexCrc(reads[i]))) << i;
    const char* settings[] = {"F7 03 26 C1 00 02", "F7 03 00 3E 00 01", "F7 03 00 3F 00 01",
                              "F7 03 00 39 00 01", "F7 03 00 3A 00 02", "F7 03 00 40 00 02"};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(ToHex(m_bus->m_sent[10 + i]), ToHex(HexCrc(settings[i]))) << i;

    EXPECT_EQ(TBubbler::getdeviceID(), 135);
    EXPECT_EQ(sim.Map().Address(), 247);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_sensorDevId, 135);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_firmware, 150);
    EXPECT_EQ(m_sensor.GetSensorInfo().m_serial[2], 0x5566);
    // The settings go to the mirror only.
    EXPECT_EQ(bubblerG.GetRate(), 4);
    // The device holds 2.54 cm and the mirror holds inches, hence 1.0.
    EXPECT_FLOAT_EQ(bubblerG.GetLvlAdjust(), 1.0f);
    EXPECT_EQ(m_sensor.GetRate(), 0);
    EXPECT_EQ(bubblerG.GetSensorInfo().m_serial[0], 0x1122);
    EXPECT_TRUE(sim.Map().Faults().empty());
}

TEST_F(Bubbler, RoutineQueryReadsLevelAndStatusAndLogsTheStatusEvents) {
    TRt5300Sim::PresetStruct p;
    p.status = 0x11;  // bits 0 and 4
    TRt5300Sim sim(p);
    EditPgm([](TPgmSettings& s) {
        ASSERT_TRUE(s.PutBubblerSensorOffset(kPort, 2));
        PutChannel(s, 0, kPort, SENSOR_BUBBLER, PARAM_LEVEL);
        PutChannel(s, 1, kPort, SENSOR_BUBBLER, PARAM_FLOW);
        PutLinearFlow(s, kPort);
    });
    ASSERT_TRUE(Boot(sim));
    // Boot has filled both lists; without clearing them the counts below would include its frames
    // and events.
    m_bus->m_sent.clear();
    m_events.clear();
    ASSERT_TRUE(Query(sim));
    ASSERT_EQ(m_bus->m_sent.size(), 3u);
    EXPECT_EQ(ToHex(m_bus->m_sent[0]), "F7 03 00 25 00 02 C1 56");
    EXPECT_EQ(ToHex(m_bus->m_sent[1]), ToHex(HexCrc("F7 03 01 00 00 01")));
    EXPECT_EQ(ToHex(m_bus->m_sent[2]), "F7 03 00 54 00 02 91 4D");
    // The level as measured stays at 10; the program's sensor offset of 2 is added only in the
    // processed level, 12. The linear flow device returns the level as flow, so channel 1 shows 12
    // as well.
    EXPECT_FLOAT_EQ(m_sensor.GetSensorLevel(), 10.0f);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_level, 12.0f);
    EXPECT_FLOAT_EQ(NowValue(0), 12.0f);
    EXPECT_FLOAT_EQ(NowValue(1), 12.0f);
    EXPECT_EQ(m_events, (std::vector<u32>{TEventIds::EVT_LOW_BUBBLER_I_P_PWR, TEventIds::EVT_CLOGGED_BUBBLER}));
    EXPECT_EQ(bubblerG.GetStatus(), 0u);  // the status stays with the port's driver
    // Logged again at the next reading while set.
    m_events.clear();
    ASSERT_TRUE(Query(sim));
    EXPECT_EQ(m_events.size(), 2u);
}

TEST_F(Bubbler, ANonFiniteLevelFailsTheReplyAndTheLastLevelIsUsedAgain) {
    TRt5300Sim sim({});
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    // Register 37 is 25 hex, the pair the routine query reads first for the level.
    sim.Map().SetF32(37, NAN);
    EXPECT_FALSE(Query(sim));
    // The reply is refused before its value is stored, and Query still processes, so both levels
    // come from the earlier good reading.
    EXPECT_FLOAT_EQ(m_sensor.GetSensorLevel(), 10.0f);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_level, 10.0f);
    sim.Map().SetF32(37, INFINITY);
    EXPECT_FALSE(Query(sim));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Bubbler, EachCodeRunsItsTableAndListedCodesReturnToZero) {
    EditPgm([](TPgmSettings& s) {
        ASSERT_TRUE(s.PutBubbleRate(kPort, 2));
        ASSERT_TRUE(s.PutBubblerLevelAdjust(kPort, 1));
        ASSERT_TRUE(s.PutBubblerUserCalibrate(kPort, 10));
    });
    // Code 21 sends the frames of codes 1, 2 and 7 in that order. The values come from the
    // program: rate 2 goes to register 39 hex, and a level adjust of 1 inch is converted to 2.54
    // cm.
    const struct {
        u8 code;
        std::vector<std::string> frames;  // without CRC
        u8 codeAfter;
    } cases[] = {
        {1, {"F7 06 00 39 00 02"}, 0},
        {2, {"F7 06 00 3E 00 01", "F7 06 00 3F 00 1E"}, 0},
        {4, {"F7 10 00 3A 00 02 04 8F 5C 40 22"}, 0},  // 2.54 cm as f32, low word first
        {6, {"F7 06 00 53 00 01"}, 0},
        {7, {"F7 06 00 52 00 01"}, 0},
        {10, {"F7 03 00 25 00 02", "F7 03 00 3C 00 02"}, 0},
        {21, {"F7 06 00 39 00 02", "F7 06 00 3E 00 01", "F7 06 00 3F 00 1E", "F7 06 00 52 00 01"}, 0},
        {23, {"F7 10 00 33 00 04 08 00 00 00 00 00 00 00 00"}, 0},
    };
    TRt5300Sim sim({});
    ASSERT_TRUE(Boot(sim));
    for (const auto& c : cases) {
        // The code has to be set again for each case, as the walk before it returned it to zero.
        TBubbler::SetBubblerDataCmd(c.code, kPort);
        m_bus->m_sent.clear();
        ASSERT_TRUE(Query(sim, MEASURE_FORCED)) << int(c.code);
        ASSERT_EQ(m_bus->m_sent.size(), c.frames.size()) << int(c.code);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(ToHex(m_bus->m_sent[i]), ToHex(HexCrc(c.frames[i]))) << int(c.code) << " " << i;
        }
        EXPECT_EQ(TBubbler::GetBubblerDataCmd(), c.codeAfter) << int(c.code);
    }
    // 5 and 20, 24 by their sizes; 0, 22 and unknown codes run diagnostics.
    const struct {
        u8 code;
        size_t frames;
        u8 codeAfter;
    } sizes[] = {{5, 1, 0}, {20, 5, 0}, {24, 5, 0}, {22, 24, 0}, {0, 24, 0}, {99, 24, 99}};
    // An unlisted code such as 99 runs the same 24 frames as code 0 but is not cleared afterwards.
    // It comes last here, so it stays pending for no other case.
    for (const auto& c : sizes) {
        TBubbler::SetBubblerDataCmd(c.code, kPort);
        m_bus->m_sent.clear();
        ASSERT_TRUE(Query(sim, MEASURE_FORCED)) << int(c.code);
        EXPECT_EQ(m_bus->m_sent.size(), c.frames) << int(c.code);
        EXPECT_EQ(TBubbler::GetBubblerDataCmd(), c.codeAfter) << int(c.code);
    }
    // Register 57 is 39 hex, where code 1 wrote the bubble rate of 2.
    EXPECT_EQ(sim.Map().Register(57), 2);
    EXPECT_TRUE(sim.Map().Faults().empty());
}

TEST_F(Bubbler, DiagnosticsFillTheMirrorAndTheRecordAForcedQueryWrites) {
    TRt5300Sim sim({});
    // Each register gets its own value so it can be followed to its place: 35 to record offset 18,
    // 80 to offset 42, 9919 to offset 46 and 100 to diagnostic value 5.
    sim.Map().Set32(35, 123456);
    sim.Map().Set32(80, 654321);
    sim.Map().Set32(9919, 850000000);
    sim.Map().Set32(100, 77);
    ASSERT_TRUE(Boot(sim));
    TBubbler::SetBubblerDataCmd(TBubbler::CMD_DIAGNOSTICS, kPort);
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    EXPECT_STREQ(bubblerG.GetIdText(), "RT5300 BUBBLER");
    EXPECT_STREQ(bubblerG.GetResetSource(), "POWERON");
    EXPECT_EQ(bubblerG.GetDiagValue(5), 77u);
    EXPECT_EQ(m_sensor.GetBufCount(), 0);  // a forced query updates only the record
    u8 rec[58];
    ASSERT_EQ(m_sensor.GetLastSensorInfo(rec, sizeof rec), 1);
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[2], 135);
    EXPECT_EQ(TLeBytes::GetU16(rec + 4), 0x1122);
    EXPECT_EQ(TLeBytes::GetU32(rec + 18), 123456u);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 38), 10.0f);
    EXPECT_EQ(TLeBytes::GetU32(rec + 42), 654321u);
    EXPECT_EQ(TLeBytes::GetU32(rec + 46), 850000000u);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 50), 10.0f);
    // The size counts 16-bit words: 14 bytes ahead of the record and its 58 bytes make 72 bytes,
    // or 36 words. ReadFile takes its offset and length in bytes.
    EXPECT_EQ(m_sensor.GetFileSize(SLAVE_PORT_RS485), 36u);
    u8 file[72];
    ASSERT_TRUE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 72, file));
    EXPECT_EQ(0, std::memcmp(file + 14, rec, 58));
    // 60 plus 13 is 73, one byte past the end, so the whole read is refused instead of being cut
    // short.
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 60, 13, file));
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 72, nullptr));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Bubbler, WritePgmParamPicksItsCodeAndSendsNothingOutOfRange) {
    const struct {
        f32 adjust, cal, offset;
        u8 code;
    } cases[] = {{0, 0.4f, 0, 21}, {0, 0.4f, 2, 21}, {0, 10, 2, 24}, {1, 10, 2, 20}, {0, 10, 0, 20}};
    // A calibration of 0.4 gives code 21 with or without an offset. With a calibration of 10, code
    // 24 needs a zero adjust together with a nonzero offset; the other two combinations give 20.
    for (const auto& c : cases) {
        EditPgm([&c](TPgmSettings& s) {
            ASSERT_TRUE(s.PutBubblerLevelAdjust(kPort, c.adjust));
            ASSERT_TRUE(s.PutBubblerUserCalibrate(kPort, c.cal));
            ASSERT_TRUE(s.PutBubblerSensorOffset(kPort, c.offset));
        });
        m_queries.accepted.clear();
        EXPECT_EQ(TBubbler::WritePgmParamToBubbler(kPort), 1);
        // Comparing the whole list also proves that one call starts exactly one query.
        EXPECT_EQ(m_queries.accepted, std::vector<u8>{c.code}) << c.adjust << " " << c.cal << " " << c.offset;
    }
    EXPECT_EQ(TBubbler::EnableManualPurge(kPort), 1);
    EXPECT_EQ(TBubbler::ReadUnCalibLvlToBubbler(kPort), 1);
    EXPECT_EQ(m_queries.accepted.back(), 22);
    // A bad byte in the program: no query.
    TPgmFile::GetPgm()->PgmPtr()[2930 + 19 * kPort + 8] = 9;  // bubble rate
    m_queries.accepted.clear();
    EXPECT_EQ(TBubbler::WritePgmParamToBubbler(kPort), 0);
    EXPECT_TRUE(m_queries.accepted.empty());
}

TEST_F(Bubbler, TheCodeTravelsWithTheAcceptedQuery) {
    TRt5300Sim sim({});
    ASSERT_TRUE(Boot(sim));
    ASSERT_EQ(TBubbler::EnableManualPurge(kPort), 1);
    // Another caller selects restore-defaults before the sensor thread runs
    // the purge; a setter of the program does the same through the sink.
    TBubbler::SetBubblerDataCmd(TBubbler::CMD_RESTORE_DEFAULT, kPort);
    TBubblerCmdSink::SetBubblerDataCmd(TBubbler::CMD_RESTORE_DEFAULT, kPort);
    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    ASSERT_EQ(m_bus->m_sent.size(), 1u);
    // This is the purge's write to register 53 hex, although the static code has named another
    // command since the request was accepted.
    EXPECT_EQ(ToHex(m_bus->m_sent[0]), "F7 06 00 53 00 01 AC 8D");
    EXPECT_EQ(TBubbler::GetBubblerDataCmd(), TBubbler::CMD_RESTORE_DEFAULT);  // kept for its own query
    // A refused request leaves no code behind for the next query.
    m_queries.answer = false;
    EXPECT_EQ(TBubbler::EnableManualPurge(kPort), 0);
    TBubbler::SetBubblerDataCmd(TBubbler::CMD_BUBBLE_RATE, kPort);
    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    // Had the refused purge left its code behind, this frame would be the write to register 53
    // hex. The value 3 is the bubble rate of the unedited program.
    EXPECT_EQ(ToHex(m_bus->m_sent[0]), ToHex(HexCrc("F7 06 00 39 00 03")));
}

TEST_F(Bubbler, UpdateBubbleParameterTakesOnlySettingsInRangeAtFullWidth) {
    TRt5300Sim::PresetStruct p;
    p.rate = 257;  // would be 1 as a byte
    p.purgeEnable = 0;
    p.purgeInterval = 10;
    p.userCalCm = 25.4f;
    TRt5300Sim sim(p);
    ASSERT_TRUE(Boot(sim));
    // The call copies from the mirror that Boot has just filled; nothing is read from the device
    // at this point.
    EXPECT_EQ(TBubbler::UpdateBubbleParameter(kPort), 1);
    const TPgmSettings& s = *TPgmFile::GetPgm();
    // The rate of 257 is passed over and the program keeps 3, while the other settings are still
    // taken and the call succeeds. 25.4 cm arrives as a calibration of 10 inches.
    EXPECT_EQ(s.GetBubbleRate(kPort), 3);
    EXPECT_EQ(s.GetBubblerAutoPurgeEnable(kPort), 0);
    EXPECT_EQ(s.GetBubblerAutoPurgeInt(kPort), 10);
    EXPECT_FLOAT_EQ(s.GetBubblerUserCalibrate(kPort), 10.0f);
    EXPECT_EQ(TBubbler::GetBubblerDataCmd(), TBubbler::CMD_DIAGNOSTICS);
    // A program that will not verify refuses the copy: the live one stands
    // and no assertion follows.
    u8* img = TPgmFile::GetPgm()->PgmPtr();
    const u32 rateAt = 2930 + 19 * kPort + 8;
    img[rateAt] = 0;  // a bubble rate out of range
    EXPECT_EQ(TBubbler::UpdateBubbleParameter(kPort), 0);
    EXPECT_EQ(img[rateAt], 0);
    // A valid rate is put back so that the last check meets only the bad register.
    img[rateAt] = 3;
    // Non-finite read-backs fail their reply and never reach the program.
    sim.Map().SetF32(58, NAN);
    // Register 58 is 3A hex, one of the two-register settings read at boot, so one refused reply
    // there fails the whole boot walk.
    EXPECT_FALSE(Boot(sim));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Bubbler, AVNotchWeirTakesNoSedimentCorrection) {
    TRt5300Sim sim({});  // 10 in
    EditPgm([](TPgmSettings& s) {
        ASSERT_TRUE(s.PutBubblerSediment(kPort, 5));
        ASSERT_TRUE(s.PutFlowPdType(kPort, PD_WEIR_V));
        ASSERT_TRUE(s.PutFlowPdArg(kPort, 0, 90));
    });
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    // A separate weir with the same 90 degree argument gives the flow at the full level of 10.
    // Equality with it shows that the sediment depth of 5 was left out.
    TWeirV weir;
    ASSERT_EQ(weir.Init(90, 0, 0, 0, 0, nullptr), 0);
    double q = 0;
    ASSERT_EQ(weir.CalcFlow(q, 10.0, 0), 0);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_flow, static_cast<f32>(q));
    // Another device subtracts the flow at the sediment depth.
    EditPgm([](TPgmSettings& s) { PutLinearFlow(s, kPort); });
    ASSERT_TRUE(Query(sim));
    // Linear flow is 10 at level 10 and 5 at the sediment depth of 5; the difference is 5.
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_flow, 5.0f);
}

TEST_F(Bubbler, FlowOfZeroIsLoggedButRunsNoTotals) {
    TRt5300Sim::PresetStruct p;
    p.levelCm = 0;
    TRt5300Sim sim(p);
    EditPgm([](TPgmSettings& s) {
        PutChannel(s, 0, kPort, SENSOR_BUBBLER, PARAM_FLOW);
        PutLinearFlow(s, kPort);
    });
    ASSERT_TRUE(Boot(sim));
    ASSERT_TRUE(Query(sim));
    TTimeDate t = Now();
    // Processes the same reading again with the log flag set and no new walk between, so the
    // logging path sees the zero flow.
    m_sensor.ProcessRawData(MEASURE_ROUTINE, t, 1);
    EXPECT_EQ(TSensor::GetFlowTotalizer(kPort), 0.0f);
    EXPECT_EQ(NowValue(0), 0.0f);
}

}  // namespace
