/*
 * Checks how a candidate program is judged against the live one: whether its content is valid,
 * whether taking it over is destructive, and whether a sensor changes. Each table case copies the
 * live program, makes one change and compares the three answers. Further tests cover the
 * registered live program and the analog input and output calibration checks on their own. Many
 * changes are written as raw bytes, so that content can be tested whatever the setters accept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ConfigLinks.h"
#include "PgmTestUtil.h"
#include "TAssertRecorder.h"
#include "TIoCalCheck.h"

using namespace pgmtest;

namespace {

const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
// Bases of the RT5200 blocks, 29 bytes per port, and the RT5300 blocks, 19 bytes per port. In the
// latter the cases use floats at 0, 4, 11 and 15, the bubble rate at 8 and the purge interval at
// 10.
const u32 kUl = 1503, kBb = 2930;

// Live program: level and velocity of a Kir-Van on port 1, and the supply.
void MakeLive(TPgmSettings& s) {
    // These need an editable instance, as a live one refuses the channel setter. The remaining
    // channels stay unassigned, which the cases on channels 3 and 5 rely on.
    auto c0 = Chan(1, 4, 4), c1 = Chan(1, 4, 5), c2 = Chan(0, 3, 0);
    s.PutLogChanSetupInfo(0, c0);
    s.PutLogChanSetupInfo(1, c1);
    s.PutLogChanSetupInfo(2, c2);
}

void SetRaw(TPgmSettings& s, u8 c, u8 src, u8 type, u8 param) {
    // Writes source, type and parameter past the setter, leaving the two interval bytes as they
    // were. Channel 5, for instance, gets bytes 52 to 54.
    s.Wr8(27 + 5 * c, src);
    s.Wr8(28 + 5 * c, type);
    s.Wr8(29 + 5 * c, param);
}

}  // namespace

TEST(PgmVerify, Cases) {
    WireConfigStandIns();
    struct Case {
        const char* what;
        std::function<void(TPgmSettings&)> change;
        // The flags are independent. Exchanging two channels of the same sensor is destructive
        // without a sensor change. A source or type out of range makes the program invalid but is
        // not itself counted as destructive, whereas pH with a level, where each value is in range
        // and just the pairing is wrong, sets all three results. NaN settings pass the range
        // checks.
        char valid, destructive, sensorChanged;
    } cases[] = {
        {"a copy", [](TPgmSettings&) {}, 1, 0, 0},
        {"log interval", [](TPgmSettings& s) { auto c = Chan(1, 4, 4, 5, 1); s.PutLogChanSetupInfo(0, c); }, 1, 0, 0},
        {"unit preference", [](TPgmSettings& s) { s.PutUnitPref(PARAM_LEVEL, UM_CM); }, 1, 0, 0},
        {"an alarm", [](TPgmSettings& s) { auto a = Alarm(1); s.PutChanAlarm(0, a); }, 1, 0, 0},
        {"a sensor setting", [](TPgmSettings& s) { s.PutKirVanNoh(0, 20); }, 1, 0, 0},
        {"free the last channel", [](TPgmSettings& s) { auto c = Chan(255, 1, 0); s.PutLogChanSetupInfo(2, c); }, 1, 1, 1},
        {"exchange two channels", [](TPgmSettings& s) { SetRaw(s, 0, 1, 4, 5); SetRaw(s, 1, 1, 4, 4); }, 1, 1, 0},
        {"another source", [](TPgmSettings& s) { SetRaw(s, 0, 2, 4, 4); }, 1, 1, 0},
        {"another parameter", [](TPgmSettings& s) { SetRaw(s, 0, 1, 4, 2); }, 1, 1, 0},
        {"another sensor", [](TPgmSettings& s) { SetRaw(s, 0, 1, 5, 4); }, 1, 1, 1},
        {"source 7", [](TPgmSettings& s) { SetRaw(s, 0, 7, 4, 4); }, 0, 0, 0},
        {"sensor type 0", [](TPgmSettings& s) { SetRaw(s, 5, 255, 0, 0); }, 0, 0, 0},
        {"sensor type 12", [](TPgmSettings& s) { SetRaw(s, 0, 1, 12, 4); }, 0, 0, 0},
        {"not assigned, any parameter", [](TPgmSettings& s) { SetRaw(s, 5, 255, 1, 99); }, 1, 0, 0},
        {"not detected, any parameter", [](TPgmSettings& s) { SetRaw(s, 5, 255, 2, 99); }, 1, 1, 1},
        {"pH with a level", [](TPgmSettings& s) { SetRaw(s, 0, 1, 9, 4); }, 0, 1, 1},
        {"RT5200 sediment above 12", [](TPgmSettings& s) { s.WrF32(kUl + 29 * 2 + 1, 12.01f); }, 0, 0, 0},
        {"RT5200 sediment below 0", [](TPgmSettings& s) { s.WrF32(kUl + 1, -0.01f); }, 0, 0, 0},
        {"RT5200 sediment 12", [](TPgmSettings& s) { s.WrF32(kUl + 1, 12.0f); }, 1, 0, 0},
        {"RT5200 sediment NaN", [](TPgmSettings& s) { s.WrF32(kUl + 1, kNaN); }, 1, 0, 0},
        {"bubble rate 0", [](TPgmSettings& s) { s.Wr8(kBb + 19 * 3 + 8, 0); }, 0, 0, 0},
        {"bubble rate 6", [](TPgmSettings& s) { s.Wr8(kBb + 8, 6); }, 0, 0, 0},
        {"bubble rate 5", [](TPgmSettings& s) { s.Wr8(kBb + 8, 5); }, 1, 0, 0},
        {"purge interval 4", [](TPgmSettings& s) { s.Wr8(kBb + 10, 4); }, 0, 0, 0},
        {"purge interval 31", [](TPgmSettings& s) { s.Wr8(kBb + 10, 31); }, 0, 0, 0},
        {"user calibration 1770", [](TPgmSettings& s) { s.WrF32(kBb, 1770.0f); }, 0, 0, 0},
        {"user calibration -0.01", [](TPgmSettings& s) { s.WrF32(kBb, -0.01f); }, 0, 0, 0},
        {"level adjustment 1000", [](TPgmSettings& s) { s.WrF32(kBb + 4, 1000.0f); }, 0, 0, 0},
        {"sensor offset -1000", [](TPgmSettings& s) { s.WrF32(kBb + 15, -1000.0f); }, 0, 0, 0},
        {"RT5300 sediment 1000", [](TPgmSettings& s) { s.WrF32(kBb + 11, 1000.0f); }, 0, 0, 0},
        {"RT5300 sediment -0.01", [](TPgmSettings& s) { s.WrF32(kBb + 11, -0.01f); }, 0, 0, 0},
        {"RT5300 values NaN", [](TPgmSettings& s) { for (u32 o : {0u, 4u, 11u, 15u}) s.WrF32(kBb + o, kNaN); }, 1, 0, 0},
        {"module output calibrated", [](TPgmSettings& s) { s.PutAOChanMeasuredLow(1, 4); s.PutAOChanMeasuredHigh(1, 20); }, 1, 0, 0},
        {"module output bad calibration", [](TPgmSettings& s) { s.PutAOChanMeasuredLow(2, 6); s.PutAOChanMeasuredHigh(2, 18); }, 0, 0, 0},
        {"internal output bad calibration", [](TPgmSettings& s) { s.PutAOIntChanMeasuredLow(0, 6); s.PutAOIntChanMeasuredHigh(0, 18); }, 0, 0, 0},
        {"module input bad counts", [](TPgmSettings& s) { s.PutAIChanLowCalAdcCnt(1, 100); s.PutAIChanHighCalAdcCnt(1, 100); }, 0, 0, 0},
        {"module input parameter", [](TPgmSettings& s) { s.PutAIChanParamType(0, 2); }, 1, 1, 0},
        {"internal input bad counts", [](TPgmSettings& s) { s.PutAIIntChanLowCalAdcCnt(100); s.PutAIIntChanHighCalAdcCnt(8192); }, 0, 0, 0},
        {"internal input parameter", [](TPgmSettings& s) { s.PutAIIntChanParamType(20); }, 1, 1, 0},
        // The counts are checked against the scale they will be used with.
        {"input counts fit 4-20 mA", [](TPgmSettings& s) { s.PutAIIntChanLowCalAdcCnt(300); s.PutAIIntChanHighCalAdcCnt(1900); }, 1, 0, 0},
        {"same counts on 0-20 mA", [](TPgmSettings& s) { s.PutAIIntChanLowCalAdcCnt(300); s.PutAIIntChanHighCalAdcCnt(1900); s.PutAIIntChanScale(0); }, 0, 0, 0},
        // All checks run: a later destructive change is still reported.
        {"invalid and destructive", [](TPgmSettings& s) { SetRaw(s, 3, 9, 1, 0); SetRaw(s, 1, 1, 4, 2); s.Wr8(kBb + 8, 0); }, 0, 1, 0},
    };
    TPgmSettings live(1);
    {
        // The live program is prepared in an editable instance and taken over whole, since its own
        // setters would assert.
        TPgmSettings w(0);
        MakeLive(w);
        live.WritePgm(&w, 0);
    }
    for (const Case& c : cases) {
        TPgmSettings cand(0);
        // Each candidate starts as an exact copy, so every reported difference comes from the one
        // change.
        cand.WritePgm(&live, 0);
        c.change(cand);
        const std::vector<u8> before = Image(cand);
        // 7 is neither answer, so Verify must write the first two results itself. The third starts
        // at 0 because Verify can set it but does not clear it.
        char valid = 7, destructive = 7, sensorChanged = 0;
        TAssertRecorder::Clear();
        cand.Verify(live, valid, destructive, sensorChanged);
        EXPECT_EQ(valid, c.valid) << c.what;
        EXPECT_EQ(destructive, c.destructive) << c.what;
        EXPECT_EQ(sensorChanged, c.sensorChanged) << c.what;
        // Verify judges and must not repair: the candidate stays the same byte for byte.
        EXPECT_EQ(Image(cand), before) << c.what;
        // Bad content is an ordinary answer here, not a broken invariant, so nothing may assert.
        EXPECT_EQ(TAssertRecorder::Count(), 0u) << c.what;
    }
}

TEST(PgmVerify, AgainstTheRegisteredLiveProgram) {
    WireConfigStandIns();
    TPgmSettings cand(0);
    char valid = 0, destructive = 0, sensorChanged = 1;  // sensorChanged is only ever set
    // Called before this test registers a live program: default content is valid, there is nothing
    // destructive to report, and the preset 1 must survive.
    cand.Verify(valid, destructive, sensorChanged);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(destructive, 0);
    EXPECT_EQ(sensorChanged, 1);

    TPgmSettings live(1);
    TPgmSettings::SetLivePgm(&live);
    // The registered program still has the default, unassigned channel 0, so assigning a sensor to
    // it is both destructive and a sensor change.
    auto c = Chan(1, 9, 20);
    cand.PutLogChanSetupInfo(0, c);
    sensorChanged = 0;
    cand.Verify(valid, destructive, sensorChanged);
    EXPECT_EQ(destructive, 1);
    EXPECT_EQ(sensorChanged, 1);
    live.WritePgm(&cand, 0);
    // After the takeover both programs are equal. The sensor flag is not checked, as it still
    // holds the 1 from the previous call.
    cand.Verify(valid, destructive, sensorChanged);
    EXPECT_EQ(destructive, 0);
    // The registered program is a local object, so the pointer must be cleared before it goes out
    // of scope.
    TPgmSettings::SetLivePgm(nullptr);
}

TEST(PgmVerify, InputCalibrationCheck) {
    // Counts are taken at 4 and 20 mA, and the line through them must fit the converter at the
    // ends of the range: 2 mA for scale 1 or 0 mA for scale 0, and 23 mA. With 300 and 1900 the
    // slope is 100 counts per mA, so 2 mA gives 100 and passes, while 0 mA gives -100 and fails.
    // Both counts at 0xFFFF mean not calibrated and pass; just one of them fails.
    struct Case {
        u16 low, high;
        u8 scale;
        bool ok;
    } cases[] = {
        {0xFFFF, 0xFFFF, 1, true}, {0xFFFF, 0xFFFF, 0, true}, {100, 100, 1, false}, {100, 8192, 1, false},
        {0xFFFF, 100, 1, false},   {100, 0xFFFF, 1, false},   {200, 100, 1, false}, {300, 1900, 1, true},
        {300, 1900, 0, false},     {1424, 7120, 1, true},     {1425, 7125, 1, false},  // 23 mA below 8191
        {2, 19, 1, true},          {1, 18, 1, false},         // the low-end count truncates toward zero
        {0, 8191, 1, false},
    };
    for (const Case& c : cases) {
        // For 1424 and 7120 the slope is 356, so 23 mA needs 8188 counts and fits; 1425 and 7125
        // need 8193. For 2 and 19 the 2 mA point is -0.125, which truncates to 0 and passes, while
        // 1 and 18 give -1.
        EXPECT_EQ(TIoCalCheck::VerifyAI(c.low, c.high, c.scale), c.ok) << c.low << " " << c.high << " " << int(c.scale);
    }
}

TEST(PgmVerify, OutputCalibrationCheck) {
    // The measured currents belong to outputs of 4 and 20 mA. The check finds the nominal current
    // that really gives each end of the range, then applies gain and offset. For 6 and 18, a real
    // 23 mA needs 4 + 17 * 16 / 12 = 26.67, so 26 counts, but a real 2 mA would need -1.33, which
    // fails and is reported as 0. 4094 counts still pass and 4095 do not.
    struct Case {
        f32 low, high;
        u8 scale;
        f32 gain, offset;
        bool ok;
        u16 lowCnt, highCnt;
    } cases[] = {
        {kNaN, kNaN, 1, 1, 0, true, 0, 0},       {kNaN, 20, 1, 1, 0, true, 0, 0},
        {4, 20, 1, 1, 0, true, 2, 23},           {6, 18, 1, 1, 0, false, 0, 26},
        {-1, 20, 1, 1, 0, false, 0, 0},          {20, 20, 1, 1, 0, false, 0, 0},
        {21, 20, 1, 1, 0, false, 0, 0},          {4, 20, 1, 163.75f, 80, true, 407, 3846},
        {4, 20, 1, 178, 0, true, 356, 4094},     {4, 20, 1, 178, 1, false, 357, 4095},
        {6, 22, 1, 1, 0, true, 0, 21},           {6, 22, 0, 1, 0, false, 0, 21},
        {4, 20, 0, 1, 0, true, 0, 23},
    };
    for (const Case& c : cases) {
        // 99 is no expected count, so an output left unwritten shows up in the comparison.
        u16 lowCnt = 99, highCnt = 99;
        EXPECT_EQ(TIoCalCheck::VerifyAO(c.low, c.high, c.scale, c.gain, c.offset, &lowCnt, &highCnt), c.ok)
            << c.low << " " << c.high << " " << int(c.scale) << " " << c.gain << " " << c.offset;
        // Counts are compared just for usable pairs; for NaN, negative or non-rising currents the
        // zeros in the table are fillers.
        if (!std::isnan(c.low) && !std::isnan(c.high) && c.low >= 0 && c.low < c.high) {
            EXPECT_EQ(lowCnt, c.lowCnt) << c.low << " " << c.high;
            EXPECT_EQ(highCnt, c.highCnt) << c.low << " " << c.high;
        }
    }
    // The manufacturing calibration comes from the I/O objects once wired.
    struct TIoObjects : IAoMfgCal {
        bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) override {
            // Gain 200 is given to module output 1 alone, the one calibrated below.
            gain = board == TIoCalCheck::BOARD_MODULE && chan == 1 ? 200.0f : 1.0f;
            offset = 0;
            return true;
        }
    } ioObjects;
    aoMfgCalLinkG.Wire(&ioObjects);
    TPgmSettings live(1), cand(0);
    cand.PutAOChanMeasuredLow(1, 4);
    cand.PutAOChanMeasuredHigh(1, 20);  // 23 mA needs 4600 counts at gain 200
    char valid, destructive, sensorChanged = 0;
    cand.Verify(live, valid, destructive, sensorChanged);
    EXPECT_EQ(valid, 0);
    aoMfgCalLinkG.WireStandIn();
    cand.Verify(live, valid, destructive, sensorChanged);
    EXPECT_EQ(valid, 1);
}
