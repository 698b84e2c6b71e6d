// The Kir-Van driver: its frames, reply decoders, processing and logging.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "TAsciiFrame.h"
#include "TFileLog.h"
#include "TKirvan.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TSampleDriver.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TVelocityFixture.h"
#include "TVuko.h"

namespace {

// Fields of a data line as wire text, so a test can send malformed values as easily as good ones.
// The count is four hex digits, 00C8 for 200, and the temperature is sent 20 too high, 45.0 for
// 25.
struct TLine {
    const char* vel = "+1.00";
    const char* dist = "4.00";
    const char* minDist = "3.90";
    const char* maxDist = "4.10";
    const char* count = "00C8";
    const char* temp = "45.0";
    const char* surcharge = "1.0";
    const char* pmr = "50.00";
    const char* nos = "20.00";
};

// A data line as the sensor sends it: fields, "#", the checksum, a blank.
std::string DataLine(const TLine& l, const std::string& tail = " ]\r\n") {
    const std::string body = std::string("R ") + l.vel + " 0 " + l.dist + " " + l.minDist + " " + l.maxDist + " 0 " +
                             l.count + " 0 " + l.temp + " 0 0 " + l.surcharge + " " + l.pmr + " " + l.nos + " ";
    // The blank ahead of the closing bracket belongs to the format: the same line with the tail
    // "]" straight after the checksum is refused.
    return AsciiFrame('[', body, ']', tail);
}

const char* kLogon = "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n";

// Builds a reply of 4113 bytes: the bracket, two letters, 1026 words of four hex digits, "#", four
// checksum digits and the closing bracket. Word i holds 3 times i, up to 3075, so a misplaced word
// shows in the value read back.
std::string FftReply(const std::string& lead = "[FF") {
    std::string body = lead.substr(1);
    for (u32 i = 0; i < 1026; ++i) {
        char w[4];
        TAsciiFrame::IntToAscii(static_cast<u16>(i * 3), w);
        // w has no room for a terminator, so the length is given explicitly.
        body.append(w, 4);
    }
    return AsciiFrame('[', body, ']', "]");
}

// One driver bound to port 1. Line and Logon only run the exchange and return the decoder's
// result; Reading also processes the line, and LogNow processes with the log flag but without a
// new line.
class Kirvan : public TVelocityFixture {
protected:
    void SetUp() override {
        TVelocityFixture::SetUp();
        BindPort1(m_kv, SENSOR_KIRVAN);
    }
    // The data sequence up to the data line, which gets reply.
    u8 Line(const std::string& reply, MeasureTypeT type = MEASURE_ROUTINE) { return Line(m_kv, reply, type); }
    // Takes the driver as an argument so that a test can use a fresh object next to m_kv. The
    // first step is answered with a prompt, and only after that does the driver ask for the data
    // line.
    static u8 Line(TKirvan& kv, const std::string& reply, MeasureTypeT type = MEASURE_ROUTINE) {
        const std::vector<u8> r = Steps(kv, DATA_STEPS, {"!\r\n>", reply}, type);
        EXPECT_EQ(r.size(), 2u);
        EXPECT_EQ(r.at(0), TSensor::DECODE_DONE);
        // The checked access throws if the sequence stopped early, so a missing step fails the
        // test and is not read past the end.
        return r.at(1);
    }
    // The boot sequence up to the forced logon, which gets reply.
    static u8 Logon(TKirvan& kv, const std::string& reply) { return Steps(kv, BOOT_STEPS, {"", "", reply}).at(2); }
    // The decoder's result is dropped on purpose: processing follows good and refused lines alike.
    // A test that depends on the result calls Line itself.
    void Reading(const std::string& reply) {
        const u8 r = Line(reply);
        (void)r;
        TTimeDate now;
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        m_kv.ProcessRawData(MEASURE_ROUTINE, now, 0);
    }
    void LogNow() {
        TTimeDate now;
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        m_kv.ProcessRawData(MEASURE_ROUTINE, now, 1);
    }
    TKirvan m_kv;
};

std::string Sent(const TFakeSensorBus& bus, size_t i) {
    return std::string(bus.m_sent[i].begin(), bus.m_sent[i].end());
}

// A first argument of 1 starts a sequence and 0 moves to its next step; a return of 0 says that no
// step is left.
TEST_F(Kirvan, FramesGoOutAsTabledWithTheLimitsPatchedIn) {
    EXPECT_EQ(m_kv.SendBootCmds(1, nullptr, MEASURE_ROUTINE), 1);  // boot message: listen only
    EXPECT_EQ(Decode(m_kv, ""), TSensor::DECODE_DONE);
    EXPECT_EQ(m_kv.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 1);  // unsolicited logon: listen only
    EXPECT_EQ(Decode(m_kv, "garbage"), TSensor::DECODE_DONE);
    u32 state = 0;
    EXPECT_EQ(m_kv.SendBootCmds(0, &state, MEASURE_ROUTINE), 1);
    // The upper 16 bits hold the step number counted from 0, so the third step, the forced logon,
    // gives 2.
    EXPECT_EQ(state, 2u << 16);
    EXPECT_EQ(m_kv.GetCmdRetries(), 2);
    EXPECT_EQ(m_kv.GetCmdTimeout(), 400u);
    EXPECT_EQ(Decode(m_kv, kLogon), TSensor::DECODE_DONE);
    EXPECT_EQ(m_kv.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 0);
    m_kv.SendGetDataCmds(1, nullptr, MEASURE_ROUTINE);
    Decode(m_kv, "!\r\n>");
    m_kv.SendGetDataCmds(0, nullptr, MEASURE_ROUTINE);
    EXPECT_EQ(m_kv.GetCmdTimeout(), 4000u);
    Decode(m_kv, DataLine(TLine()));
    m_kv.SendGetDataCmds(0, nullptr, MEASURE_ROUTINE);
    // Six steps ran, three of boot and three of data, but the first two only listen, which leaves
    // four frames.
    ASSERT_EQ(m_bus->m_sent.size(), 4u);
    EXPECT_EQ(Sent(*m_bus, 0), "[U#0055]");
    EXPECT_EQ(Sent(*m_bus, 1), "[B398E0002398F02AD#03BE]");
    EXPECT_EQ(Sent(*m_bus, 2), "[R#0052]");
    EXPECT_EQ(Sent(*m_bus, 3), "[F#0046]");
    EXPECT_EQ(m_bus->m_purges, 2u);

    // The four digits after 398E carry the lower limit and those after 398F the upper one: 0.06
    // becomes 0002, 20 becomes 02AD, which is 685, and 10 becomes 0156, which is 342. The checksum
    // at the end changes with them.
    struct {
        f32 lo, hi;
        const char* frame;
    } const limits[] = {
        {0.06f, 20, "[B398E0002398F02AD#03BE]"},
        {0, 0, "[B398E0000398F0000#0395]"},
        {0, 10, "[B398E0000398F0156#03A1]"},
    };
    for (const auto& c : limits) EXPECT_EQ(TKirvan::FftLimitFrame(c.lo, c.hi), c.frame) << c.hi;
}

TEST_F(Kirvan, ChecksumAndHexHelpers) {
    const std::string u = "[U#0055]";
    // Only the text between the bracket and "#" is summed, here the single letter U, 55 hex.
    EXPECT_EQ(TAsciiFrame::CalculateCksum(&u[0], &u[7], '[', ']'), 0x55);
    // Starting one byte later misses the opening bracket, and FFFF is returned as the sign of
    // failure.
    EXPECT_EQ(TAsciiFrame::CalculateCksum(&u[1], &u[7], '[', ']'), 0xFFFF);
    struct {
        const char* text;
        u16 value;
    } const hex[] = {{"00c8", 200}, {"00C8", 200}, {"C8", 0}, {"00C8 ", 0}, {"0G00", 0}, {"FFFF", 0xFFFF}};
    // The text must be exactly four hex digits of either case. Anything else gives 0, so a caller
    // cannot tell bad text from a real 0000.
    for (const auto& c : hex) EXPECT_EQ(TAsciiFrame::IntFromAscii(c.text), c.value) << c.text;
}

TEST_F(Kirvan, BootAndLogonReplies) {
    struct {
        const char* what;
        std::string reply;
        u8 result;
        f32 boot;
    } const boots[] = {
        {"nothing", "", 1, 0},
        {"version and blank", "xBOOT 2.10 rest", 1, 2.10f},
        {"version at the end", "BOOT 2.10", 1, 0},
    };
    // The boot step completes whatever arrives. The version counts only when a blank follows it,
    // so "BOOT 2.10" at the very end gives 0, and the 2.10 of the case before does not survive the
    // restart.
    for (const auto& c : boots) {
        m_kv.SendBootCmds(1, nullptr, MEASURE_ROUTINE);
        EXPECT_EQ(Decode(m_kv, c.reply), c.result) << c.what;
        EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().bootVersion, c.boot) << c.what;
    }
    struct {
        const char* what;
        std::string reply;
        u8 result;
    } const logons[] = {
        {"busy", "!", 0},
        {"prompt", "xx\r\n>", 0},
        {"61 bytes", std::string(kLogon).substr(0, 59) + "]", 2},
        {"83 bytes", "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014                     ]\r\n", 2},
        {"no 450", "[KIR-VAN 451 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n", 2},
        {"no date separator", "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03-15-2014]\r\n", 2},
        {"good", kLogon, 1},
    };
    // A result of 0 means busy or a bare prompt, 2 a refused reply and 1 a good one. The good
    // reply has to stay last: after it the fields are filled, and the zero checks for the failing
    // replies would no longer hold.
    for (const auto& c : logons) {
        EXPECT_EQ(Logon(m_kv, c.reply), c.result) << c.what << " " << c.reply.size();
        // A failing reply stores nothing: the fields stay as the last good one left them.
        const TKirvan::TSensorInfo s = m_kv.GetSensorInfo();
        if (c.result == 1) {
            EXPECT_FLOAT_EQ(s.fwRevision, 2.05f);
            // The length is given because the test does not rely on a terminator after the 12
            // characters.
            EXPECT_EQ(std::string(s.serial, 12), "KV0012345678");
            // 15 March 2014 is 5187 days after 1 January 2000, and 5187 times 86400 seconds is
            // 448156800.
            EXPECT_EQ(s.calDate, 448156800u);
        } else {
            EXPECT_EQ(s.fwRevision, 0.0f) << c.what;
            EXPECT_EQ(s.calDate, 0u) << c.what;
        }
    }
    // An impossible calibration date is stored as 0, with no assertion.
    EXPECT_EQ(Logon(m_kv, "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 02/30/2014]\r\n"), 1);
    EXPECT_EQ(m_kv.GetSensorInfo().calDate, 0u);
    EXPECT_TRUE(TAssertRecorder::Count() == 0);
}

TEST_F(Kirvan, DataLineDecoding) {
    TLine bad;
    // Common number parsers accept this text as a value, so the decoder has to refuse it itself.
    bad.vel = "nan";
    TLine c8;
    // Two digits convert to 0, yet the line as a whole is still accepted.
    c8.count = "C8";
    TLine lower;
    lower.count = "00c8";
    struct {
        const char* what;
        std::string reply;
        u8 result;
        u16 count;
    } const cases[] = {
        {"good", DataLine(TLine()), 1, 200},
        {"busy", "!", 0, 0},
        {"checksum then ]", DataLine(TLine(), "]\r\n"), 2, 0},
        {"wrong checksum", DataLine(TLine()).replace(DataLine(TLine()).find('#') + 1, 1, "9"), 2, 0},
        {"nan velocity", DataLine(bad), 2, 0},
        {"no bracket", DataLine(TLine()).substr(1), 2, 0},
        {"short line", AsciiFrame('[', "R +1.0 0 4.0 ", ']', " ]"), 2, 0},
        {"two-digit count", DataLine(c8), 1, 0},
        {"lower-case count", DataLine(lower), 1, 200},
    };
    for (const auto& c : cases) {
        // A new driver for each case starts with zeroed fields, so a zero after a refused line
        // proves that nothing was stored and is not hidden by the previous case.
        TKirvan kv;
        kv.Init(SENSOR_PORT_1);
        EXPECT_EQ(Line(kv, c.reply), c.result) << c.what;
        const TKirvan::TSensorInfo s = kv.GetSensorInfo();
        EXPECT_EQ(s.distCount, c.count) << c.what;
        if (c.result == 2) {
            // A failing reply changes no field.
            EXPECT_EQ(s.surfaceVel, 0.0f) << c.what;
            EXPECT_EQ(s.temperature, 0.0f) << c.what;
        }
        if (c.result == 1) {
            EXPECT_FLOAT_EQ(s.temperature, 25.0f) << c.what;  // 45.0 less 20
            EXPECT_FLOAT_EQ(s.surfaceVel, 1.0f);
            EXPECT_FLOAT_EQ(s.distance, 4.0f);
            EXPECT_FLOAT_EQ(s.surchargeLvl, 0.0f);  // 3 x 1.0 - 3
            EXPECT_FLOAT_EQ(s.pmr, 50.0f);
            EXPECT_FLOAT_EQ(s.nos, 20.0f);
        }
    }
}

TEST_F(Kirvan, RangeChecksAndDistanceFactor) {
    struct {
        const char* what;
        TLine line;
        f32 dist, temp;
        u16 count;
    } cases[] = {
        {"out of range distance", {}, 12, 25, 200},
        {"temperature 0", {}, 4.0f * (331.9f / 346.55f), 0, 200},
        {"temperature 90", {}, 4, 25, 200},
        {"count above 255", {}, 4, 25, 255},
    };
    // Each case changes one field. Distance 950 is replaced by 12. A temperature of 20.0 less 20
    // is 0, which scales the distance from 4.00 to about 3.83. 110.0 less 20 is 90, which is
    // replaced by 25 and leaves the distance unscaled. The count 0200 hex is 512 and is capped at
    // 255.
    cases[0].line.dist = "950";
    cases[1].line.temp = "20.0";
    cases[2].line.temp = "110.0";
    cases[3].line.count = "0200";
    for (const auto& c : cases) {
        ASSERT_EQ(Line(DataLine(c.line)), 1) << c.what;
        const TKirvan::TSensorInfo s = m_kv.GetSensorInfo();
        EXPECT_NEAR(s.distance, c.dist, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(s.temperature, c.temp) << c.what;
        EXPECT_EQ(s.distCount, c.count) << c.what;
    }
    // Distance 950 with sensor height 12: level 0.
    TLine far;
    far.dist = "950";
    Reading(DataLine(far));
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 0.0f);
    // The long-range transducer triples the distances.
    EditPgm([](TPgmSettings& p) { p.PutKirvanUsonicType(0, 1); });
    ASSERT_EQ(Line(DataLine(TLine())), 1);
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().distance, 12.0f);
}

TEST_F(Kirvan, FftReply) {
    // Runs the first two data steps so that the next send is the FFT request.
    Line(DataLine(TLine()));
    m_kv.SendGetDataCmds(0, nullptr, MEASURE_ROUTINE);
    const std::string good = FftReply();
    ASSERT_EQ(good.size(), 4113u);
    // A fill pattern in the static buffer makes a stray write visible.
    std::memset(TSensor::m_utilBuff[0], 0xAA, TSensor::kUtilBufSize);
    struct {
        const char* what;
        std::string reply;
        u8 result;
    } const bad[] = {
        {"4112 bytes", good.substr(0, 4112), 2},
        {"4114 bytes", good + "]", 2},
        {"busy", "!", 0},
        {"bracket not first", "x" + AsciiFrame('[', "F" + FftReply().substr(3, 4104), ']', "]"), 2},
    };
    // The replies are decoded one after another at the same step without a new send, so a refused
    // one must not move the sequence on; otherwise the good reply below would meet the wrong
    // decoder. The last case has the right length of 4113 bytes, so only the shifted bracket can
    // be the reason for its refusal.
    for (const auto& c : bad) {
        EXPECT_EQ(Decode(m_kv, c.reply), c.result) << c.what;
        EXPECT_EQ(TSensor::m_utilBuff[0][0], 0xAA) << c.what;  // the slot is untouched
    }
    EXPECT_EQ(Decode(m_kv, good), 1);
    EXPECT_EQ(TLeBytes::GetU16(TSensor::m_utilBuff[0]), 0);
    // Words lie in the buffer low byte first, two bytes each, so word 1025 starts at byte 2050 and
    // holds 3075.
    EXPECT_EQ(TLeBytes::GetU16(TSensor::m_utilBuff[0] + 2 * 1025), 1025 * 3);
}

TEST_F(Kirvan, MeanVelocityOfThePipeProfileAndTheFixedFactor) {
    TLine l;
    l.count = "00C8";
    struct {
        const char* dist;
        f32 mean;
    } const cases[] = {{"6.00", 0.99935f}, {"9.00", 0.94719f}, {"0.00", 1.12016f}};
    // Filters off so each reading shows its own mean.
    EditPgm([](TPgmSettings& p) {
        p.PutKirVanVelFilterSize(0, 0);
        p.PutKirVanLvlFilterSize(0, 0);
    });
    // The sensor height is 12, so the distances 6, 9 and 0 give levels of 6, 3 and 12. The surface
    // velocity stays 1.00, which makes each result the profile factor itself, below 1 in a shallow
    // flow and above 1 in the full pipe.
    for (const auto& c : cases) {
        l.dist = c.dist;
        Reading(DataLine(l));
        EXPECT_NEAR(m_kv.GetSensorInfo().velocity, c.mean, 5e-5) << c.dist;
    }
    EditPgm([](TPgmSettings& p) {
        p.PutKirvanVelocityMethod(0, 1);
        p.PutKirvanSiteMultiplier(0, 2);
    });
    // The sign is dropped in this method: 0.95 times 1.00 times 2 is 1.9, not -1.9.
    l.vel = "-1.00";
    l.dist = "6.00";
    Reading(DataLine(l));
    EXPECT_NEAR(m_kv.GetSensorInfo().velocity, 1.9f, 1e-5);  // 0.95 x |surface| x site multiplier
}

TEST_F(Kirvan, HoldsOfLevelAndVelocity) {
    EditPgm([](TPgmSettings& p) {
        p.PutKirVanVelFilterSize(0, 0);
        p.PutKirVanLvlFilterSize(0, 0);
        // The number of poor readings in a row that may still use the last good level.
        p.PutKirVanNol(0, 2);
    });
    TLine good;
    good.dist = "2.00";  // level 10
    TLine few = good;
    few.count = "0005";  // below NOH 10
    Reading(DataLine(good));
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 10);
    Reading(DataLine(few));
    Reading(DataLine(few));
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 10);  // held twice
    Reading(DataLine(few));
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 0);  // the third drops it
    // NOL 0: at once.
    EditPgm([](TPgmSettings& p) { p.PutKirVanNol(0, 0); });
    // Brings the level back to 10 first; it already stood at 0, and the drop would not show.
    Reading(DataLine(good));
    Reading(DataLine(few));
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 0);
    // A held velocity follows the level ratio: 10 to 12 makes 1.0 into 1.2.
    EditPgm([](TPgmSettings& p) {
        p.PutKirVanNol(0, 2);
        p.PutKirvanVelocityMethod(0, 1);
    });
    Reading(DataLine(good));  // level 10, velocity 0.95
    TLine poor;
    poor.dist = "0.00";  // level 12
    poor.nos = "1.00";   // outside NOS1
    Reading(DataLine(poor));
    // The held velocity of 1.0 times 12/10 times 0.95 is 1.14. The poor line also carries 1.00,
    // which without the level ratio would give 0.95.
    EXPECT_NEAR(m_kv.GetSensorInfo().velocity, 1.0f * 1.2f * 0.95f, 1e-5);
}

TEST_F(Kirvan, VelocityMedianFilter) {
    EditPgm([](TPgmSettings& p) {
        p.PutKirVanLvlFilterSize(0, 0);
        p.PutKirvanVelocityMethod(0, 1);
        // With the cutouts at 0.1 and 50, both 10.0 and 0.5 lie inside the limits and reach the
        // filter.
        p.PutKirVanMaxVelCutout(0, 50);
        p.PutKirVanMinVelCutout(0, 0.1f);
    });
    const char* vels[] = {"+1.0", "+2.0", "+3.0", "+10.0", "+0.5"};
    // Up to four readings the result is their plain mean: 1, 2, 3 and 10 give 16/4 = 4, where a
    // median would be 2.5. With the fifth, the sorted values 0.5, 1, 2, 3 and 10 give the middle
    // one, 2, and the peak of 10 no longer shows; a mean would be 3.3.
    const f32 out[] = {1, 1.5f, 2, 4, 2};
    TLine l;
    for (u32 i = 0; i < 5; ++i) {
        l.vel = vels[i];
        Reading(DataLine(l));
        EXPECT_NEAR(m_kv.GetSensorInfo().velocity, out[i] * 0.95f, 1e-5) << i;
    }
    // A length the program should not hold counts as no filter.
    EditPgm([](TPgmSettings& p) { p.PgmPtr()[779 + 19] = 4; });
    l.vel = "+7.0";
    Reading(DataLine(l));
    // With no filter the 7.0 comes through at once, times the fixed factor 0.95, although five
    // older readings were buffered before.
    EXPECT_NEAR(m_kv.GetSensorInfo().velocity, 7 * 0.95f, 1e-5);
}

TEST_F(Kirvan, SurchargeLevelIsOffsetOncePerDecodedLine) {
    EditPgm([](TPgmSettings& p) {
        // Automatic zeroing is off so that the offset cannot move between the readings.
        p.PutKirVanSurchargeAutoCalEn(0, 0);
        PutChannel(p, 0, 1, SENSOR_KIRVAN, PARAM_SURCHARGE_LEVEL);
    });
    TLine l;
    l.surcharge = "2.0";  // 3 x 2 - 3 = 3, above the trigger 1
    Reading(DataLine(l));
    EXPECT_FLOAT_EQ(Now(0), 10.75f);  // 3 + 12 - 4.25
    // Two failed queries: the reused line logs the same value.
    for (int i = 0; i < 2; ++i) {
        // The missing blank makes the decoder refuse the line, and processing falls back on the
        // last good one. Adding 12 - 4.25 to the stored value a second time would log 18.5.
        EXPECT_EQ(Line(DataLine(l, "]")), 2);
        TTimeDate now;
        m_kv.ProcessRawData(MEASURE_ROUTINE, now, 0);
        EXPECT_FLOAT_EQ(Now(0), 10.75f);
    }
}

TEST_F(Kirvan, SurchargeAutoZero) {
    EditPgm([](TPgmSettings& p) { p.PutKirVanSurchargeStabVar(0, 0.2f); });
    TLine l;
    l.surcharge = "1.2";  // 0.6
    // The first reading sets the reference; the tenth stable one after it moves the offset.
    for (int i = 0; i < 10; ++i) Reading(DataLine(l));
    // Ten readings are the reference and nine stable ones after it, one too few to move the
    // offset.
    EXPECT_EQ(m_kv.GetSurchargeLvlOffset(), 0.0f);
    Reading(DataLine(l));
    EXPECT_NEAR(m_kv.GetSurchargeLvlOffset(), -0.6f, 1e-5);
    // The offset is applied while decoding, so no processing is needed here: 0.6 less 0.6 is 0.
    Line(DataLine(l));
    EXPECT_NEAR(m_kv.GetSensorInfo().surchargeLvl, 0.0f, 1e-5);
    // Beyond the auto range only the counter restarts.
    TKirvan kv;
    // A second driver starts without the offset and counter that m_kv has built up.
    kv.Init(SENSOR_PORT_1);
    l.surcharge = "3.0";  // 6: candidate -6 outside -4..4
    // Twelve readings go past the eleventh, at which the offset of m_kv moved.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(Line(kv, DataLine(l)), 1);
        TTimeDate now;
        kv.ProcessRawData(MEASURE_ROUTINE, now, 0);
    }
    EXPECT_EQ(kv.GetSurchargeLvlOffset(), 0.0f);
}

TEST_F(Kirvan, NoDeviceLogsEvent31AtEveryReading) {
    EditPgm([](TPgmSettings& p) { p.PutFlowPdArg(0, 0, 0); });
    Reading(DataLine(TLine()));
    Reading(DataLine(TLine()));
    EXPECT_EQ(Count(TEventIds::EVT_PRIMARY_DEVICE_ERROR), 2u * 2u);  // diagnostic and routine passes
    EXPECT_EQ(m_kv.GetSensorInfo().flow, 0.0f);
}

// Two Kir-Van/DUZ pairs: ports 1 and 3 with their DUZ on 2 and 4.
class KirvanDuz : public Kirvan {
protected:
    void SetUp() override {
        Kirvan::SetUp();
        EditPgm([](TPgmSettings& p) {
            // The first argument counts ports from 0 and the second is a port number counted from
            // 1: index 0 with 2 joins port 1 to port 2, and index 2 with 4 joins port 3 to port 4.
            p.PutKirvanSVSsource(0, 2);
            p.PutKirvanSVSsource(2, 4);
            p.PutFlowPdType(2, 0);
            p.PutFlowPdArg(2, 0, 12);
            PutChannel(p, 0, 2, SENSOR_DUZ, PARAM_CONDUCTIVITY);
            PutChannel(p, 1, 4, SENSOR_DUZ, PARAM_CONDUCTIVITY);
            PutChannel(p, 2, 1, SENSOR_KIRVAN, PARAM_VELOCITY);
        });
        TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_DUZ);
        TSensor::SetSensorType(SENSOR_PORT_3, SENSOR_KIRVAN);
        TSensor::SetSensorType(SENSOR_PORT_4, SENSOR_DUZ);
        TSensor::SetSensorDriver(SENSOR_PORT_2, &m_duz, 0);
        TSensor::SetSensorDriver(SENSOR_PORT_3, &m_kv2, 0);
        TSensor::SetSensorDriver(SENSOR_PORT_4, &m_duz2, 0);
    }
    // The DUZ of port 2 reports a conductivity and velocity.
    void DuzReading(TVuko& duz, const char* vel, const char* cond) {
        // This frame uses braces, and the velocity and conductivity sit in the third and fifth
        // fields.
        const std::string reply = AsciiFrame('{', std::string("00,M,") + vel + ",+0.000," + cond + ",-99.99", '}', "}\r\n");
        ASSERT_EQ(Steps(duz, DATA_STEPS, {reply}), std::vector<u8>({1}));
        // Checks that one reply completes the data sequence before the reading is processed.
        EXPECT_EQ(duz.SendGetDataCmds(0, nullptr, MEASURE_ROUTINE), 0);  // the sequence's end
        TTimeDate now;
        duz.ProcessRawData(MEASURE_ROUTINE, now, 0);
    }
    TVuko m_duz, m_duz2;
    TKirvan m_kv2;
};

TEST_F(KirvanDuz, EnableSurchargeAndDisable) {
    TLine near;
    near.dist = "5.00";  // below the turn-on 8 and the switch 7
    Reading(DataLine(near));
    EXPECT_EQ(Count(TEventIds::EVT_DUZ_ENABLED), 1u);
    EXPECT_EQ(m_duz.IsInhibited(), 0);
    // The two DUZ report different conductivities, so the channel checks further down can tell
    // which pair was cleared.
    DuzReading(m_duz, "+2.000", "60.0");  // above the trigger 50
    DuzReading(m_duz2, "+2.000", "70.0");
    EXPECT_FLOAT_EQ(Now(1), 70.0f);
    // The surcharge is decided while the Kir-Van reading is processed, from what its DUZ last
    // reported. The DUZ readings alone therefore do not raise the event; a further Kir-Van reading
    // is needed.
    Reading(DataLine(near));
    EXPECT_EQ(Count(TEventIds::EVT_SURCHARGE_ACTIVE), 1u);
    EXPECT_TRUE(m_kv.IsSurchargeActive());
    // Distance 5.00 by itself would give 12 - 5 = 7.
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().level, 12.0f);    // the pipe is full
    EXPECT_FLOAT_EQ(m_kv.GetSensorInfo().velocity, 2.0f);  // the DUZ's, times its multiplier 1
    TLine far;
    far.dist = "10.00";
    Reading(DataLine(far));
    EXPECT_EQ(Count(TEventIds::EVT_DUZ_DISABLED), 1u);
    EXPECT_EQ(Count(TEventIds::EVT_SURCHARGE_CLEAR), 1u);
    EXPECT_EQ(m_duz.IsInhibited(), 1);
    EXPECT_FLOAT_EQ(Now(0), 0.0f);   // this pair's DUZ channel
    EXPECT_FLOAT_EQ(Now(1), 70.0f);  // the other pair's is kept
    // An inhibited DUZ reports zeros.
    TTimeDate now;
    // No new reply is decoded first: the inhibited driver gives zeros in place of the 60.0 it last
    // reported.
    m_duz.ProcessRawData(MEASURE_ROUTINE, now, 0);
    EXPECT_EQ(m_duz.GetLastVelocity(), 0.0f);
    EXPECT_EQ(m_duz.GetConductivity(), 0.0f);
    EXPECT_FLOAT_EQ(Now(0), 0.0f);
}

TEST_F(KirvanDuz, NoDuzNoSurcharge) {
    // 255 names no source port. The second half names port 2 again but changes that port's type,
    // although a driver object is still set there; neither way may lead to an event.
    EditPgm([](TPgmSettings& p) { p.PutKirvanSVSsource(0, 255); });
    TLine near;
    near.dist = "5.00";
    Reading(DataLine(near));
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_VUKO);
    EditPgm([](TPgmSettings& p) { p.PutKirvanSVSsource(0, 2); });
    Reading(DataLine(near));
    // The log is checked once after both readings, so an event from either half fails the test.
    for (auto e : {TEventIds::EVT_SURCHARGE_ACTIVE, TEventIds::EVT_SURCHARGE_CLEAR, TEventIds::EVT_DUZ_ENABLED,
                   TEventIds::EVT_DUZ_DISABLED})
        EXPECT_EQ(Count(e), 0u) << e;
}

TEST_F(Kirvan, LoggingAveragesTheBufferedReadings) {
    EditPgm([](TPgmSettings& p) {
        p.PutKirVanLvlFilterSize(0, 0);
        PutChannel(p, 0, 1, SENSOR_KIRVAN, PARAM_LEVEL);
        PutChannel(p, 1, 1, SENSOR_KIRVAN, PARAM_DISTANCE_COUNT);
        PutChannel(p, 2, 3, SENSOR_KIRVAN, PARAM_LEVEL);  // another port's
        // Channel 3 is free: a channel after it is never touched.
        p.PgmPtr()[TPgmSettings::OFF_LOG_CHAN + 4 * TPgmSettings::LOG_CHAN_SIZE] = 1;
        // The bytes of channel 4 are written directly, while channel 3 before it is left free. The
        // list ends at the free channel, so this one must stay empty although its contents look
        // valid.
        p.PgmPtr()[TPgmSettings::OFF_LOG_CHAN + 4 * TPgmSettings::LOG_CHAN_SIZE + 1] = SENSOR_KIRVAN;
        p.PgmPtr()[TPgmSettings::OFF_LOG_CHAN + 4 * TPgmSettings::LOG_CHAN_SIZE + 2] = PARAM_LEVEL;
    });
    // With the sensor at 12 these distances are levels 1, 2 and 3: the current value shows the
    // last, 3, and the log their mean, 2. The counts are 10, 11 and 11, which add up to 32, and a
    // third of that is 10.67.
    const char* dists[] = {"11.00", "10.00", "9.00"};
    const char* counts[] = {"000A", "000B", "000B"};
    TLine l;
    for (u32 i = 0; i < 3; ++i) {
        l.dist = dists[i];
        l.count = counts[i];
        Reading(DataLine(l));
    }
    EXPECT_FLOAT_EQ(Now(0), 3.0f);  // the latest between loggings
    LogNow();
    EXPECT_EQ(Logged(0), std::vector<f32>({2.0f}));
    EXPECT_EQ(Logged(1), std::vector<f32>({10.0f}));  // 10.67 truncated
    // Channel 2 asks for the same parameter of another port, so processing port 1 must not write
    // it.
    EXPECT_TRUE(Logged(2).empty());
    EXPECT_TRUE(Logged(4).empty());
    EXPECT_EQ(Now(4), 0.0f);
    // Nothing buffered: the last values again.
    TSysClock::Advance(60);
    // The first LogNow emptied the buffer. With nothing new to average, the earlier result is
    // logged again rather than a zero or a gap.
    LogNow();
    EXPECT_EQ(Logged(0), std::vector<f32>({2.0f, 2.0f}));
}

TEST_F(Kirvan, ForcedReadingsWriteTheRawRecord) {
    u8 info[TKirvan::kInfoSize];
    // Before the first forced reading there is no record to copy, and the call returns 0.
    EXPECT_EQ(m_kv.GetLastSensorInfo(info, sizeof info), 0);  // no record yet
    // Both the exchange and the processing are marked forced, as a forced reading is what writes
    // the record.
    ASSERT_EQ(Line(DataLine(TLine()), MEASURE_FORCED), 1);
    TTimeDate now;
    m_kv.ProcessRawData(MEASURE_FORCED, now, 0);
    // 72 bytes, the surface velocity at 26; 2138 bytes in 1069 words.
    CheckRecordFile(m_kv, 72, 26, 1.0f, 1069, TFileLog::REC_KIRVAN);
}

}  // namespace
