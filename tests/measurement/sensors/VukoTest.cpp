// The Kir-Vuko driver: frames, reply decoders, the site-coefficient model,
// processing and logging, also as the DUZ of a Kir-Van.
#include <gtest/gtest.h>

#include <cmath>

#include "TFileLog.h"
#include "TLeBytes.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TVelocityFixture.h"
#include "TVuko.h"

namespace {

std::string DataReply(const std::string& vel, const std::string& lvl, const std::string& cond,
                      const std::string& temp) {
    return AsciiFrame('{', "00,M," + vel + "," + lvl + "," + cond + "," + temp, '}', "}\r\n");
}

// 37 bytes: version, serial, logon number, calibration date MMDDYYYY.
std::string Logon(const std::string& date = "03152014") {
    return AsciiFrame('{', "00,E,1.25,VK12345,7," + date, '}', "}\r\n");
}

// Fixture with a TVuko bound to port 1 in a 12 in pipe. One sample per query and both median
// filters at size 0 keep earlier replies from mixing into a result.
class Vuko : public TVelocityFixture {
protected:
    void SetUp() override {
        TVelocityFixture::SetUp();
        BindPort1(m_vk, SENSOR_VUKO, [](TPgmSettings& p) {
            p.PutVukoNumSamples(0, 1);
            p.PutVukoMedianVelFilterSize(0, 0);
            p.PutVukoMedianLvlFilterSize(0, 0);
        });
    }
    // One query: the data sequence with these replies, then the processing.
    std::vector<u8> Query(const std::vector<std::string>& replies, MeasureTypeT type = MEASURE_ROUTINE) {
        std::vector<u8> results;
        size_t i = 0;
        // The command is sent before the replies are checked, so a driver that still wants data
        // when they run out leaves one more frame in m_sent. Reset is 1 for the first call only.
        for (char reset = 1; m_vk.SendGetDataCmds(reset, nullptr, type) != 0 && i < replies.size(); reset = 0)
            results.push_back(Decode(m_vk, replies[i++], type));
        TTimeDate now;
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        // Processing runs whatever the decode results were, so a failed query passes through it
        // too. The last argument 0 means nothing is logged yet.
        m_vk.ProcessRawData(type, now, 0);
        return results;
    }
    TVuko m_vk;
};

TEST_F(Vuko, FramesAndBootStep) {
    // The first boot step returns 1 but puts no frame on the bus; it only listens until the line
    // is quiet. That is why two frames, not three, are counted below.
    EXPECT_EQ(m_vk.SendBootCmds(1, nullptr, MEASURE_ROUTINE), 1);
    EXPECT_EQ(m_vk.GetCmdTimeout(), 100u);
    EXPECT_EQ(Decode(m_vk, "noise"), TSensor::DECODE_MORE_BYTES);  // not yet quiet
    EXPECT_EQ(Decode(m_vk, ""), TSensor::DECODE_DONE);
    EXPECT_EQ(m_vk.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 1);
    EXPECT_EQ(Decode(m_vk, Logon()), TSensor::DECODE_DONE);
    EXPECT_EQ(m_vk.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 0);
    EXPECT_EQ(m_vk.SendGetDataCmds(1, nullptr, MEASURE_ROUTINE), 1);
    EXPECT_EQ(m_vk.GetCmdRetries(), 1);
    EXPECT_EQ(m_vk.GetCmdTimeout(), 700u);
    ASSERT_EQ(m_bus->m_sent.size(), 2u);
    // The checksum is the sum of the characters between the brace and the #: 48 + 48 + 44 + 69 =
    // 209, or 00D1. The data command adds up to 499, or 01F3.
    EXPECT_EQ(std::string(m_bus->m_sent[0].begin(), m_bus->m_sent[0].end()), "{00,E#00D1}\r\n");
    EXPECT_EQ(std::string(m_bus->m_sent[1].begin(), m_bus->m_sent[1].end()), "{00,M,00.00#01F3}\r\n");
}

TEST_F(Vuko, LogonReplies) {
    ASSERT_EQ(Logon().size(), 37u);
    struct {
        const char* what;
        std::string reply;
        u8 result;
        u32 date;
    } const cases[] = {
        {"36 bytes", Logon().substr(0, 36), 2, 0},
        {"38 bytes", Logon() + " ", 2, 0},
        {"wrong checksum", Logon().replace(Logon().find('#') + 1, 1, "F"), 2, 0},
        {"impossible date", Logon("13452014"), 1, 0},
        {"good", Logon(), 1, 448156800},
    };
    for (const auto& c : cases) {
        // A new driver for each case, so the zeros expected after a failure cannot be hidden by an
        // earlier good logon.
        TVuko vk;
        vk.Init(SENSOR_PORT_1);
        // The empty reply ends the listening step, so the logon result is the second entry.
        EXPECT_EQ(Steps(vk, BOOT_STEPS, {"", c.reply}).at(1), c.result) << c.what;
        const TVuko::TSensorInfo s = vk.GetSensorInfo();
        EXPECT_EQ(s.calDate, c.date) << c.what;
        EXPECT_EQ(s.fwVersion, c.result == 1 ? 1.25f : 0.0f) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(std::string(s.serial), "VK12345");
            EXPECT_EQ(s.logonNumber, 7);
        }
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Vuko, DataRepliesSamplesTypesAndClamps) {
    EditPgm([](TPgmSettings& p) { p.PutVukoNumSamples(0, 3); });
    std::vector<u8> r = Query({DataReply("+1.0", "+3.0", "10.0", "18.0"), DataReply("+2.0", "+4.0", "11.0", "19.0"),
                               DataReply("+3.0", "+5.0", "12.0", "20.0")});
    EXPECT_EQ(r, std::vector<u8>({1, 1, 1}));
    EXPECT_EQ(m_bus->m_sent.size(), 3u);  // three data commands
    TVuko::TSensorInfo s = m_vk.GetSensorInfo();
    // Velocity and level combine the three samples, 1, 2, 3 to 2.0 and 3, 4, 5 to 4.0, while
    // conductivity and temperature are those of the last reply.
    EXPECT_FLOAT_EQ(s.reportedVel, 2.0f);
    EXPECT_FLOAT_EQ(s.reportedLvl, 4.0f);
    EXPECT_FLOAT_EQ(s.conductivity, 12.0f);
    EXPECT_FLOAT_EQ(s.temperature, 20.0f);
    EXPECT_EQ(m_vk.GetSensorType(), SENSOR_VUKO);

    struct {
        const char* what;
        std::string reply;
        u8 result;
        SensorTypeT type;
        f32 vel, lvl;
    } const cases[] = {
        {"DUZ", DataReply("+1.0", "+2.0", "60.0", "-99.99"), 1, SENSOR_DUZ, 1, 2},
        {"not quite DUZ", DataReply("+1.0", "+2.0", "60.0", "-99.98"), 1, SENSOR_VUKO, 1, 2},
        {"clamped", DataReply("+25.0", "-130.0", "300", "90"), 1, SENSOR_VUKO, 20, -120},
        // A failing reply changes no field: the record keeps the last good query.
        {"nan velocity", DataReply("nan", "+2.0", "60.0", "20"), 2, SENSOR_IDENTIFYING, 20, -120},
        {"wrong checksum", DataReply("+1.0", "+2.0", "60.0", "20").replace(16, 1, "9"), 2, SENSOR_IDENTIFYING, 20,
         -120},
        {"few fields", AsciiFrame('{', "00,M,+1.0,+2.0", '}', "}\r\n"), 2, SENSOR_IDENTIFYING, 20, -120},
    };
    EditPgm([](TPgmSettings& p) { p.PutVukoNumSamples(0, 1); });
    for (const auto& c : cases) {
        m_bus->m_sent.clear();
        EXPECT_EQ(Query({c.reply}), std::vector<u8>({c.result})) << c.what;
        // A failed reply sets the type back to identifying even though the measured values stay.
        EXPECT_EQ(m_vk.GetSensorType(), c.type) << c.what;
        s = m_vk.GetSensorInfo();
        EXPECT_FLOAT_EQ(s.reportedVel, c.vel) << c.what;
        EXPECT_FLOAT_EQ(s.reportedLvl, c.lvl) << c.what;
    }
    // A DUZ ends the sequence after one reply, whatever the sample count.
    EditPgm([](TPgmSettings& p) { p.PutVukoNumSamples(0, 3); });
    m_bus->m_sent.clear();
    Query({DataReply("+1.0", "+2.0", "60.0", "-99.99"), DataReply("+1.0", "+2.0", "60.0", "-99.99")});
    EXPECT_EQ(m_bus->m_sent.size(), 1u);
}

TEST_F(Vuko, SiteCoefficientModel) {
    // Circular pipe D = 12, n = 0.011.
    EXPECT_NEAR(m_vk.GetVelToFlowMultiplier(6), 0.24198, 5e-5);
    // 11.88 is 99 % of the diameter, and a full pipe gives the same factor as that level.
    EXPECT_NEAR(m_vk.GetVelToFlowMultiplier(12), m_vk.GetVelToFlowMultiplier(11.88), 1e-12);
    // The flow is the multiplier in million gallons a day times 1000000 / 1440: 0.24198 x 694.44 =
    // 168.04 gallons a minute.
    EXPECT_NEAR(m_vk.CalcFlow(1.0, 6), 168.04, 0.05);
    EXPECT_EQ(m_vk.GetVelToFlowMultiplier(0.005), 0.0);
    // A coefficient above nLim is limited: the flow factor is then below 1.
    EditPgm([](TPgmSettings& p) { p.PutVukoSiteCoef(0, 0.03); });
    // For D = 12 this is 0.02388 x 0.91625 = 0.02188, so f comes to about 0.922.
    const double nLim = 0.02388 * std::exp(-0.007289 * 12);
    const double f = 1 + (0.03 - nLim) * 0.75 / (nLim - 0.1);
    // 0.0219 lies just above the limit, where the flow factor is still almost 1. That makes it a
    // usable base for the ratio, and the small difference is covered by the 2e-3 tolerance.
    EditPgm([](TPgmSettings& p) { p.PutVukoSiteCoef(0, 0.0219); });
    const double atLim = m_vk.GetVelToFlowMultiplier(6);
    EditPgm([](TPgmSettings& p) { p.PutVukoSiteCoef(0, 0.03); });
    EXPECT_LT(f, 1.0);
    EXPECT_NEAR(m_vk.GetVelToFlowMultiplier(6) / atLim, f, 2e-3);
    // Rectangular channel 24 x 36 in, n = 0.011, level 12.
    EditPgm([](TPgmSettings& p) {
        p.PutVukoSiteCoef(0, 0.011);
        p.PutFlowPdType(0, 1);
        p.PutFlowPdArg(0, 0, 24);
        p.PutFlowPdArg(0, 1, 36);
    });
    EXPECT_NEAR(m_vk.GetVelToFlowMultiplier(12), 1.76939, 5e-5);
    EXPECT_EQ(m_vk.GetVelToFlowMultiplier(0.009), 0.0);
    // Sediment: none for depth 0, flow 0 above the level.
    EditPgm([](TPgmSettings& p) { p.PutKirVukoSediment(0, 13); });
    // Sediment of 13 in lies above the level of 12 in, so no open section is left.
    EXPECT_EQ(m_vk.CalcFlow(1.0, 12), 0.0);
    // |velocity| below 0.01: no device call, no event.
    EditPgm([](TPgmSettings& p) { p.PutFlowPdArg(0, 0, 0); });
    m_events.clear();
    EXPECT_EQ(m_vk.CalcFlow(0.009, 12), 0.0);
    EXPECT_TRUE(m_events.empty());
    // With the first channel dimension at 0 the section cannot be computed. At velocity 1.0 the
    // calculation is tried, gives 0 and logs the event once; the slow call above returned before
    // reaching it.
    EXPECT_EQ(m_vk.CalcFlow(1.0, 12), 0.0);
    EXPECT_EQ(Count(TEventIds::EVT_PRIMARY_DEVICE_ERROR), 1u);
}

TEST_F(Vuko, ProcessingOffsetsDeadBandAndVelocityFromFlow) {
    struct {
        const char* what;
        f32 cal, offset;
        std::string vel, lvl;
        f32 level;
        bool substituted;
    } const cases[] = {
        {"raised to the offset", -2, 0.4f, "+1.0", "+1.0", 0.4f, true},
        {"dead band edge", 0, 0.4f, "+0.1", "+5.6", 6, true},
        {"outside the dead band", 0, 0.4f, "+0.11", "+5.6", 6, false},
        {"at the low-level cutout", 0, 0.4f, "+1.0", "+0.7", 1.1f, true},
    };
    for (const auto& c : cases) {
        EditPgm([&c](TPgmSettings& p) {
            p.PutKirVukoLevel(0, c.cal);
            p.PutKirVukoSensorOffset(0, c.offset);
        });
        Query({DataReply(c.vel, c.lvl, "1", "20")});
        const TVuko::TSensorInfo s = m_vk.GetSensorInfo();
        EXPECT_NEAR(s.level, c.level, 1e-5) << c.what;
        // Substitute velocity 0 gives no flow; a kept one a flow and a section velocity.
        EXPECT_EQ(s.flow == 0, c.substituted) << c.what;
    }
    // Velocity = flow / area: 168.04 gpm through half a 12 in pipe.
    EditPgm([](TPgmSettings& p) { p.PutKirVukoSensorOffset(0, 0); });
    Query({DataReply("+1.0", "+6.0", "1", "20")});
    const TVuko::TSensorInfo s = m_vk.GetSensorInfo();
    EXPECT_NEAR(s.flow, 168.04f, 0.05f);
    // The area is half a circle of radius 6 in, 0.3927 square feet, and 448.831 gallons a minute
    // make one cubic foot a second. The result is about 0.953, below the reported 1.0, and
    // GetLastVelocity returns this value.
    EXPECT_NEAR(s.velocity, 168.04 / 448.831 / (M_PI * 36 / 2 / 144), 1e-3);
    EXPECT_FLOAT_EQ(m_vk.GetLastVelocity(), s.velocity);
}

// For a DUZ the reported level and velocity go straight into the results, and the flow stays 0.
TEST_F(Vuko, DuzKeepsItsValuesAndNoFlow) {
    Query({DataReply("+1.5", "+2.5", "60.0", "-99.99")});
    const TVuko::TSensorInfo s = m_vk.GetSensorInfo();
    EXPECT_FLOAT_EQ(s.level, 2.5f);
    EXPECT_FLOAT_EQ(s.velocity, 1.5f);
    EXPECT_EQ(s.flow, 0.0f);
    EXPECT_FLOAT_EQ(m_vk.GetLastVelocity(), 1.5f);
    u8 info[TVuko::kInfoSize];
    // The size is the right one, so the refusal comes from the sensor type alone.
    EXPECT_EQ(m_vk.GetLastSensorInfo(info, sizeof info), 0);  // a DUZ keeps no sensor info
}

TEST_F(Vuko, LoggingAveragesAndRepeatsTheLastValues) {
    EditPgm([](TPgmSettings& p) {
        PutChannel(p, 0, 1, SENSOR_VUKO, PARAM_LEVEL);
        PutChannel(p, 1, 1, SENSOR_VUKO, PARAM_CONDUCTIVITY);
        PutChannel(p, 2, 1, SENSOR_VUKO, PARAM_FLOW);
        p.PutKirVukoSensorOffset(0, 0);
    });
    // Each query adds a reading without logging it; the pass with 1 below writes one record with
    // the mean, (2 + 3 + 4) / 3 = 3.
    for (const char* lvl : {"+2.0", "+3.0", "+4.0"}) Query({DataReply("+1.0", lvl, "10.0", "20")});
    TTimeDate now;
    TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
    m_vk.ProcessRawData(MEASURE_ROUTINE, now, 1);
    EXPECT_EQ(Logged(0), std::vector<f32>({3.0f}));
    EXPECT_EQ(Logged(1), std::vector<f32>({10.0f}));
    ASSERT_EQ(Logged(2).size(), 1u);
    EXPECT_GT(TSensor::GetFlowTotalizer(SENSOR_PORT_1) + 1, 0.0f);
    // A minute later there is no new query, so the next record has nothing to average.
    TSysClock::Advance(60);
    TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
    m_vk.ProcessRawData(MEASURE_ROUTINE, now, 1);
    EXPECT_EQ(Logged(0), std::vector<f32>({3.0f, 3.0f}));  // no reading: the last logged values
}

TEST_F(Vuko, ForcedReadingWritesTheRecordAndTheFileServesIt) {
    // The forced type makes this query store the record that is checked next.
    Query({DataReply("+1.0", "+6.0", "1", "20")}, MEASURE_FORCED);
    // 52 bytes, the reported level at 28; 66 bytes in 33 words.
    CheckRecordFile(m_vk, 52, 28, 6.0f, 33, TFileLog::REC_VUKO);
}

}  // namespace

namespace {

// The same port is 0 as the source of the mechanical totalizer and 1 as the source of pacing, so
// the two settings must not be exchanged.
TEST_F(Vuko, TotalsAndPulsesNumberTheSourcesTwoWays) {
    EditPgm([](TPgmSettings& p) {
        PutChannel(p, 0, 1, SENSOR_VUKO, PARAM_FLOW);
        p.PutMechTotEnableFlag(1);
        p.PutMechTotFlowSrc(0);  // the port itself
        p.PutMechTotVolumePerPulse(100);
        p.PutPacingSrc(1);  // the port + 1
        p.PutPacingInterval(100);
        p.PutKirVukoSensorOffset(0, 0);
    });
    TTimeDate now;
    // The first logging has no earlier one to measure time from. The volume comes from the second,
    // one minute later.
    for (int i = 0; i < 2; ++i) {
        Query({DataReply("+1.5", "+6.0", "1", "20")});
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        m_vk.ProcessRawData(MEASURE_ROUTINE, now, 1);
        TSysClock::Advance(60);
    }
    const std::vector<f32> flow = Logged(0);
    ASSERT_EQ(flow.size(), 2u);
    ASSERT_GT(flow[0], 100.0f);
    // One minute at the first logging's rate, less the whole pulses.
    const double residue = std::fmod(static_cast<double>(flow[0]), 100.0);
    EXPECT_NEAR(TSensor::GetTotVolResidue(), residue, 0.01);
    EXPECT_NEAR(TSensor::GetPaceVolResidue(), residue, 0.01);
    // A pacing source numbered as the port collects nothing.
    TSensor::ResetPaceVolResidue();
    EditPgm([](TPgmSettings& p) { p.PutPacingSrc(0); });
    Query({DataReply("+1.5", "+6.0", "1", "20")});
    TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
    m_vk.ProcessRawData(MEASURE_ROUTINE, now, 1);
    // The loop ended by moving the clock on a minute, so volume was due, yet a source of 0 does
    // not match this port.
    EXPECT_EQ(TSensor::GetPaceVolResidue(), 0.0);
}

}  // namespace
