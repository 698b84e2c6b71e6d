/*
 * Checks settings whose setters and getters do more than store a value: scaling, replacement of
 * odd values, limits that depend on another setting, bits packed into one byte, and commands sent
 * to the bubbler. Typically a test builds a default TPgmSettings, calls a setter and then looks at
 * the raw bytes behind PgmPtr() as well as at the getter, which pins both layout and conversion.
 * Wr8 plants bytes past the setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ConfigLinks.h"
#include "PgmTestUtil.h"
#include "TAssertRecorder.h"
#include "TBubblerCmdSink.h"

using namespace pgmtest;

namespace {
// Absolute offsets of port 0's block in the program image. Port p lies p strides further on, the
// strides being 97, 33, 51 and 29 bytes in this order. The blocks adjoin: 779 + 4 * 97 = 1167.
const u32 kKv = 779, kVk = 1167, kPr = 1299, kUl = 1503;
}

TEST(PgmBlocks, KirVanScalingAndSpecialSetters) {
    TPgmSettings s(0);
    EXPECT_FALSE(s.PutKirVanPmr1Min(1, 0.5f));
    // Hundredths are cut off, not rounded: 37.456 becomes 3745 and reads back as 37.45, where
    // rounding would give 3746. The whole-number fields below lose their fraction in the same way,
    // 10.9 to 10 and 49.99 to 49.
    EXPECT_TRUE(s.PutKirVanPmr1Min(1, 37.456f));
    EXPECT_EQ(Le16(s.PgmPtr() + kKv + 97), 3745);
    EXPECT_EQ(s.GetKirVanPmr1Min(1), 37.45f);
    EXPECT_TRUE(s.PutKirVanNoh(0, 10.9f));
    EXPECT_EQ(Le16(s.PgmPtr() + kKv + 16), 10);
    EXPECT_FALSE(s.PutKirVanNol(0, 100));
    EXPECT_TRUE(s.PutKirVanSurchargeTrigCt(0, 49.99f));
    EXPECT_EQ(s.PgmPtr()[kKv + 71], 49);

    // DUZ source: ports 1 to 4 or none; anything else means none.
    struct Duz {
        u8 given, stored;
    } duz[] = {{1, 1}, {4, 4}, {255, 255}, {5, 255}, {0, 255}, {6, 255}};
    for (const Duz& d : duz) {
        // The default is already 255, so a 3 is planted first; otherwise a setter that wrote
        // nothing would pass the rows that expect 255.
        s.PutKirvanSVSsource(2, 3);
        EXPECT_TRUE(s.PutKirvanSVSsource(2, d.given)) << int(d.given);
        EXPECT_EQ(s.PgmPtr()[kKv + 194 + 48], d.stored) << int(d.given);
    }

    // The site multiplier keeps hundredths in a signed 16-bit field: values
    // whose hundredths do not fit are refused rather than wrapped.
    struct Mult {
        f32 value;
        bool ok;
        s16 stored;
    } mult[] = {{-1.239f, true, -123},    {327.67f, true, 32767},  {327.68f, false, 0},
                {-327.68f, true, -32768}, {-327.69f, false, 0},    {999.99f, false, 0},
                {-999.99f, false, 0},     {1000.0f, false, 0},     {0.0f, true, 0}};
    // -1.239 is cut toward zero to -123, and 327.68 would need 32768, one more than the field
    // holds. After a refusal the field still has its default of 100, which is 1.00.
    for (const Mult& m : mult) {
        TPgmSettings t(0);
        EXPECT_EQ(t.PutKirvanSiteMultiplier(3, m.value), m.ok) << m.value;
        const s16 raw = static_cast<s16>(Le16(t.PgmPtr() + kKv + 291 + 22));
        EXPECT_EQ(raw, m.ok ? m.stored : 100) << m.value;
    }

    // The setter takes 0 or 1, so the 7 is written past it; the getter has to bring it back into
    // that range.
    s.Wr8(kKv + 21, 7);
    EXPECT_EQ(s.GetKirVanVelMethod(0), 1);
}

TEST(PgmBlocks, KirVukoSiteCoefficientAndSampleRepair) {
    TPgmSettings s(0);
    // Ten-thousandths are rounded, unlike the hundredths above: 0.012367 is 123.67 steps and is
    // stored as 124. A refused value leaves the default of 110, which is 0.0110.
    struct Coef {
        double value;
        bool ok;
        u16 stored;
    } coef[] = {{0.01234, true, 123}, {0.012367, true, 124}, {0.00005, false, 110},
                {0.0001, true, 1},    {0.1, true, 1000},     {0.1001, false, 110}};
    for (const Coef& c : coef) {
        TPgmSettings t(0);
        EXPECT_EQ(t.PutVukoSiteCoef(1, c.value), c.ok) << c.value;
        EXPECT_EQ(Le16(t.PgmPtr() + kVk + 33 + 1), c.stored) << c.value;
    }
    s.PutVukoSiteCoef(0, 0.01234);
    EXPECT_EQ(s.GetVukoSiteCoef(0), 0.0123);

    // An out-of-range count reads as one sample and is repaired, on the live
    // program as well, without an assertion.
    TPgmSettings live(1);
    struct Repair {
        u8 stored, read;
    } cases[] = {{0, 1}, {6, 1}, {255, 1}, {3, 3}, {5, 5}};
    // The getter itself writes the repair, so the byte is looked at after the read: a stored 6
    // reads as 1 and leaves 1 behind, while 3 and 5 stay.
    for (const Repair& r : cases) {
        live.Wr8(kVk + 66, r.stored);
        TAssertRecorder::Clear();
        EXPECT_EQ(live.GetVukoNumSamples(2), r.read);
        EXPECT_EQ(live.PgmPtr()[kVk + 66], r.read);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
}

TEST(PgmBlocks, Rt5100BitsAndDerivedGetters) {
    TPgmSettings s(0);
    EXPECT_EQ(s.PgmPtr()[kPr + 4], 0x01);
    struct Bit {
        bool (TPgmSettings::*put)(u32, u8);
        u8 (TPgmSettings::*get)(u32) const;
        u8 bit;
    } bits[] = {{&TPgmSettings::PutPirelLevelCutoutEn, &TPgmSettings::GetPirelLevelCutoutEn, 0},
                {&TPgmSettings::PutPirelVMedianFilterEn, &TPgmSettings::GetPirelVMedianFilterEn, 3},
                {&TPgmSettings::PutPirelVAvgFilterEn, &TPgmSettings::GetPirelVAvgFilterEn, 4},
                {&TPgmSettings::PutPirelLMedianFilterEn, &TPgmSettings::GetPirelLMedianFilterEn, 5},
                {&TPgmSettings::PutPirelLAvgFilterEn, &TPgmSettings::GetPirelLAvgFilterEn, 6}};
    // Each bit is set in an empty byte and cleared in a full one, so a setter that disturbs a
    // neighbour shows up either way. The 9 counts as on: for bit 3 the byte goes from 0x00 to
    // 0x08, then from 0xFF to 0xF7.
    for (const Bit& b : bits) {
        TPgmSettings t(0);
        t.Wr8(kPr + 51 + 4, 0x00);
        EXPECT_TRUE((t.*b.put)(1, 9));
        EXPECT_EQ(t.PgmPtr()[kPr + 51 + 4], 1 << b.bit);
        EXPECT_EQ((t.*b.get)(1), 1);
        t.Wr8(kPr + 51 + 4, 0xFF);
        EXPECT_TRUE((t.*b.put)(1, 0));
        EXPECT_EQ(t.PgmPtr()[kPr + 51 + 4], 0xFF & ~(1 << b.bit));
        EXPECT_EQ((t.*b.get)(1), 0);
    }
    EXPECT_EQ(s.GetPirelLvlAvg(0), 16);
    // The largest byte reads as 256, so the getter's result must be wider than the stored field.
    s.Wr8(kPr + 43, 255);
    EXPECT_EQ(s.GetPirelLvlAvg(0), 256);
    EXPECT_TRUE(s.PutPirelSiteMultiplier(0, -1.239f));
    EXPECT_EQ(static_cast<s16>(Le16(s.PgmPtr() + kPr + 5)), -123);
    EXPECT_EQ(s.GetPirelSiteMultiplier(0), -1.23f);
    EXPECT_EQ(s.GetPirelThresholdingScale4(3), 9.0f);
    // The restore gives the whole bit byte its default, the bits no setting
    // names included.
    s.Wr8(kPr + 51 + 4, 0xFF);
    s.RestorePirel(1);
    EXPECT_EQ(s.PgmPtr()[kPr + 51 + 4], 0x01);
}

TEST(PgmBlocks, Rt5200RejectionFilterAndDistances) {
    // The filter keeps up + low below size. With low at 4, an upper count of 12 makes 16 and is
    // refused, while 11 makes 15 and fits. A new size wins over the counts instead: 8 is not above
    // 4 + 4, so both drop to 0, while 9 leaves them alone. Sizes outside 1 to 50 are refused.
    struct Case {
        const char* what;
        bool (TPgmSettings::*put)(u32, u8);
        u8 value;
        bool ok;
        u8 size, up, low;  // after the call, from size 16, counts 4 and 4
    } cases[] = {
        {"up 12", &TPgmSettings::PutUlvexInRejFilterUp, 12, false, 16, 4, 4},
        {"up 11", &TPgmSettings::PutUlvexInRejFilterUp, 11, true, 16, 11, 4},
        {"low 12", &TPgmSettings::PutUlvexInRejFilterLow, 12, false, 16, 4, 4},
        {"low 0", &TPgmSettings::PutUlvexInRejFilterLow, 0, true, 16, 4, 0},
        {"size 8", &TPgmSettings::PutUlvexInRejFilterSz, 8, true, 8, 0, 0},
        {"size 9", &TPgmSettings::PutUlvexInRejFilterSz, 9, true, 9, 4, 4},
        {"size 16", &TPgmSettings::PutUlvexInRejFilterSz, 16, true, 16, 4, 4},
        {"size 50", &TPgmSettings::PutUlvexInRejFilterSz, 50, true, 50, 4, 4},
        {"size 51", &TPgmSettings::PutUlvexInRejFilterSz, 51, false, 16, 4, 4},
        {"size 0", &TPgmSettings::PutUlvexInRejFilterSz, 0, false, 16, 4, 4},
        {"size 1", &TPgmSettings::PutUlvexInRejFilterSz, 1, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TPgmSettings s(0);
        EXPECT_EQ((s.*c.put)(2, c.value), c.ok) << c.what;
        const u8* b = s.PgmPtr() + kUl + 58;
        EXPECT_EQ(b[10], c.size) << c.what;
        EXPECT_EQ(b[11], c.up) << c.what;
        EXPECT_EQ(b[12], c.low) << c.what;
    }

    TPgmSettings s(0);
    EXPECT_FALSE(s.PutUlvexMaxDistance(0, 5.25f));  // not above the minimum
    // The range is open at the stored minimum and closed at 156, so the next float above 5.25
    // passes and the next one above 156 does not. Raising the minimum to 100 moves the lower end
    // along.
    EXPECT_TRUE(s.PutUlvexMaxDistance(0, std::nextafter(5.25f, 6.0f)));
    EXPECT_TRUE(s.PutUlvexMaxDistance(0, 156));
    EXPECT_FALSE(s.PutUlvexMaxDistance(0, std::nextafter(156.0f, 200.0f)));
    EXPECT_TRUE(s.PutUlvexMinDistance(0, 100));
    EXPECT_FALSE(s.PutUlvexMaxDistance(0, 100));
    EXPECT_TRUE(s.PutUlvexMaxDistance(0, 100.01f));
    EXPECT_EQ(s.GetUlvexMaxDistance(0), 100.01f);
    // Switching it off is accepted, yet the getter still reports 1.
    EXPECT_TRUE(s.PutPhAlwaysOn(1, 0));
    EXPECT_EQ(s.GetPhAlwaysOn(1), 1);
}

// An accepted RT5300 setting selects the command of the next forced query,
// every time, even when the value is unchanged.
TEST(PgmBlocks, Rt5300SettersSelectTheirCommand) {
    // Static because a member function of a local class cannot use automatic variables of the
    // enclosing function. It keeps its contents between uses and is therefore emptied before each
    // one.
    static std::vector<std::pair<u8, u8>> seen;
    seen.clear();
    struct TRt5300 : IBubblerCmd {
        void SetBubblerDataCmd(u8 code, u8 port) override { seen.push_back({code, port}); }
    } rt5300;
    bubblerCmdLinkG.Wire(&rt5300);
    struct Case {
        const char* what;
        std::function<bool(TPgmSettings&)> put;
        bool ok;
        int code;  // -1 none
    } cases[] = {
        {"rate unchanged", [](TPgmSettings& s) { return s.PutBubbleRate(2, 3); }, true, 1},
        {"rate 6", [](TPgmSettings& s) { return s.PutBubbleRate(2, 6); }, false, -1},
        {"purge on", [](TPgmSettings& s) { return s.PutBubblerAutoPurgeEnable(2, 0); }, true, 2},
        {"level adjust", [](TPgmSettings& s) { return s.PutBubblerLevelAdjust(2, -3.5f); }, true, 4},
        {"user cal", [](TPgmSettings& s) { return s.PutBubblerUserCalibrate(2, 1769.98f); }, true, 5},
        {"user cal high", [](TPgmSettings& s) { return s.PutBubblerUserCalibrate(2, 1770.0f); }, false, -1},
        {"purge interval 4", [](TPgmSettings& s) { return s.PutBubblerAutoPurgeInt(2, 4); }, false, -1},
        {"purge interval 5", [](TPgmSettings& s) { return s.PutBubblerAutoPurgeInt(2, 5); }, true, -1},
        {"sediment", [](TPgmSettings& s) { return s.PutBubblerSediment(2, 1.0f); }, true, -1},
        {"offset", [](TPgmSettings& s) { return s.PutBubblerSensorOffset(2, -1.0f); }, true, -1},
    };
    for (const Case& c : cases) {
        TPgmSettings s(1);  // the RT5300 setters work on any instance
        seen.clear();
        TAssertRecorder::Clear();
        EXPECT_EQ(c.put(s), c.ok) << c.what;
        EXPECT_EQ(TAssertRecorder::Count(), 0u) << c.what;
        if (c.code < 0) {
            EXPECT_TRUE(seen.empty()) << c.what;
        } else {
            // Asserted, not just expected, because the next line indexes the first entry.
            ASSERT_EQ(seen.size(), 1u) << c.what;
            EXPECT_EQ(seen[0], std::make_pair(static_cast<u8>(c.code), static_cast<u8>(2))) << c.what;
        }
    }
    // From here commands go to TBubblerCmdSink, and the accepted rate 4 reaches it as code 1.
    bubblerCmdLinkG.WireStandIn();
    TPgmSettings s(0);
    s.PutBubbleRate(0, 4);
    EXPECT_EQ(TBubblerCmdSink::GetLastCode(), 1);
}

TEST(PgmBlocks, DigitalBitsFollowTheirRules) {
    TPgmSettings s(0);
    // Channel c sits in bit c, so channel 3 gives 0x08. A 2 is accepted too but clears the bit,
    // unlike the enables below, where 200 counts as on.
    EXPECT_TRUE(s.PutDIChanTrigType(3, 1));
    EXPECT_EQ(s.PgmPtr()[2787], 0x08);
    EXPECT_TRUE(s.PutDIChanTrigType(3, 2));  // only 1 means high to low
    EXPECT_EQ(s.PgmPtr()[2787], 0x00);
    EXPECT_TRUE(s.PutDIIntChanTrigType(1, 1));
    EXPECT_EQ(s.GetDIIntChanTrigType(1), 1);
    EXPECT_EQ(s.GetDIIntChanTrigType(0), 0);
    EXPECT_TRUE(s.PutDOChanEn(2, 200));  // any nonzero enables
    EXPECT_TRUE(s.PutACRelayChanEn(0, 1));
    EXPECT_TRUE(s.PutDOIntChanEn(1, 1));
    EXPECT_EQ(s.PgmPtr()[2785], 0x04);
    EXPECT_EQ(s.PgmPtr()[2789], 0x01);
    EXPECT_EQ(s.PgmPtr()[2896], 0x02);
    EXPECT_TRUE(s.PutDIChanVolThreshold(7));  // the whole byte, as given
    EXPECT_EQ(s.GetDIChanVolRef(), 7);
    EXPECT_TRUE(s.PutDOChanEn(2, 0));
    EXPECT_EQ(s.PgmPtr()[2785], 0x00);
}
