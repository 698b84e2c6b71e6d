#include <cstring>

#include "TLevelSensorScreens.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TReadingWait.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorScreenFixture.h"
#include "TUiStateMgr.h"
#include "TUiStateUlvexCalib.h"

namespace {

using E = TSensorScreenEntries;

class UlvexCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        TLevelSensorScreens::Install();
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
    }
    const TPgmSettings& Live() const { return *TPgmFile::GetPgm(); }
    bool Shows(const char* text) const { return Screen().text.find(text) != std::string::npos; }
    // The sensor ends the query under way with this reading.
    void Reading(f32 distance, u8 noEcho = 0, u8 spikes = 0) {
        std::vector<u8> r(134, 0);
        std::memcpy(&r[10], &distance, 4);
        const f32 temperature = 20.0f;
        std::memcpy(&r[6], &temperature, 4);
        r[131] = noEcho;
        r[132] = spikes;
        m_recs.record = r;
        m_ctl.status = 1;
        // Until the readings took it (the next one asked for, or the end).
        for (int guard = 0; m_ctl.status == 1 && dynamic_cast<TReadingWait*>(TUiStateMgr::State()) != nullptr &&
                            guard < 100000;
             ++guard) {
            Ticks(1);
        }
        Settle();
    }
    // The zero-level calibration from the Calibration menu's row of port 1.
    void StartZeroLevel(const char* readings) {
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
        Keys(readings);
        Keys("R");
    }
    static std::pair<f32, f32> Bounds() {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        auto* n = w != nullptr ? dynamic_cast<TNumericSpinner*>(w->Spinner()) : nullptr;
        if (n == nullptr) return {-1, -1};
        return {n->FixedPoint()->Minimum(), n->FixedPoint()->Maximum()};
    }
    static std::string Footer(TNumericWin::FooterLineT line) {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        if (w == nullptr) return std::string();
        const std::wstring t = w->FooterText(line);
        return std::string(t.begin(), t.end());
    }
};

// Three readings averaged, the level entered: zero-level distance = average
// + level, in the frame the sensor measures in (in-pipe: 5.25 further).
TEST_F(UlvexCalib, ZeroLevelIsTheAverageDistancePlusTheLevel) {
    struct CaseT {
        u8 mounting;
        std::vector<f32> readings;
        const char* count;
        const char* distance;
        f32 stored;
    };
    const CaseT cases[] = {
        {0, {40.0f, 41.0f, 42.0f}, "#3", "41.00", 51.0f},
        {1, {40.0f}, "#1", "34.75", 50.0f},
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            ASSERT_TRUE(p.PutUlvexSensorType(0, c.mounting));
            ASSERT_TRUE(p.PutUlvexZeroLvlDts(0, 12.0f));
        });
        StartZeroLevel(c.count);
        for (f32 d : c.readings) Reading(d, 0, 1);
        ASSERT_EQ(Screen().title, "Setup Port 1 (RT5200)") << Screen().text;
        EXPECT_NE(Footer(TNumericWin::FOOTER_0).find(c.distance), std::string::npos) << Footer(TNumericWin::FOOTER_0);
        Keys("#1000 R");
        TScreenView v = Screen();
        EXPECT_TRUE(Shows("Calibration Complete")) << v.text;
        EXPECT_TRUE(Shows("10.00 in")) << v.text;
        EXPECT_TRUE(Shows(c.distance)) << v.text;
        EXPECT_EQ(Live().GetUlvexZeroLvlDts(0), 12.0f);  // the wizard's own copy, stored when it ends
        Keys("R");
        EXPECT_TRUE(Shows("Verify")) << Screen().text;
        Keys("L");
        EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
        EXPECT_EQ(Live().GetUlvexZeroLvlDts(0), c.stored);
    }
}

TEST_F(UlvexCalib, AReadingWithoutEchoOrBeyondTheRangeFailsTheMeasurement) {
    StartZeroLevel("#2");
    Reading(40.0f);
    Reading(41.0f, 3);
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Setup Port 1 (RT5200)");  // back to the count, to retry
    Keys("R");
    Reading(160.0f);  // the count kept: two readings; no level band is left
    Reading(160.0f);
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
}

TEST_F(UlvexCalib, ABusyReadingFailsAfterItsTicks) {
    StartZeroLevel("");
    auto left = [] {
        auto* w = dynamic_cast<TReadingWait*>(TUiStateMgr::State());
        return w != nullptr ? static_cast<int>(w->Countdown()) : -1;
    };
    EXPECT_GE(left(), TReadingWait::kReadingTicks - 2);
    for (int guard = 0; left() > 1 && guard < 100000; ++guard) Ticks(1);
    EXPECT_EQ(left(), 1);
    Keys("~");
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
}

TEST_F(UlvexCalib, CancelledAtEachStepTheLiveProgramStaysByteIdentical) {
    const std::vector<u8> before = LiveImage();
    const char* exits[] = {"L", "L L", "M", "L #2 R"};
    for (u32 i = 0; i < 4; ++i) {
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
        if (i > 0) {
            Keys("R");
            Reading(40.0f);
        }
        Keys(exits[i]);
        if (i == 3) Reading(40.0f, 1);  // failed: Back leads to the count
        Keys("M");
        EXPECT_EQ(LiveImage(), before) << i;
        EXPECT_EQ(TUiStateUlvexCalib::Record(), nullptr) << i;
    }
}

// The level adjust works on the basic settings' copy: its mounting and
// zero-level distance, and only that copy's zero-level distance changes.
TEST_F(UlvexCalib, LevelAdjustBandStaysAboveAZeroLevelOfZeroOnTheBasicCopy) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexZeroLvlDts(0, 10.0f)); });
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R D R");  // in-pipe, not stored yet
    Keys("Dx3 R R");
    ASSERT_EQ(Screen().title, "Calibrate Level") << Screen().text;
    Reading(46.25f);  // shown 41.00; the level now 10 - 46.25
    EXPECT_EQ(Bounds(), std::make_pair(-46.25f, -12.25f));  // not below a zero-level distance of 0
    EXPECT_NE(Footer(TNumericWin::FOOTER_1).find("41.00"), std::string::npos) << Footer(TNumericWin::FOOTER_1);
    Keys("R");
    EXPECT_EQ(Screen().title, "Basic Settings") << Screen().text;
    EXPECT_EQ(Live().GetUlvexSensorType(0), 0);
    Keys("L");
    EXPECT_FLOAT_EQ(Live().GetUlvexZeroLvlDts(0), 10.0f);  // 41.00 + 5.25 - 36.25
    EXPECT_EQ(Live().GetUlvexSensorType(0), 1);
    EXPECT_EQ(Live().GetUlvexLvlAdjust(0), 0.0f);
}

}  // namespace
