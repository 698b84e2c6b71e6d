#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TAssertRecorder.h"
#include "TAvScreens.h"
#include "TAvWizardEntries.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TReadingWait.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorScreenFixture.h"
#include "TUiStateKirvanBasic.h"
#include "TUiStateKirvanCalib.h"
#include "TNumericWin.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"

namespace {

using C = TUiStateKirvanCalib;

class KirvanCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override { TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN); }
    void TearDown() override {
        // A wizard a test leaves open must not run into the next test.
        for (int i = 0; i < 10 && C::IsRunning(); ++i) Keys("~ M");
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
        TSensorScreenFixture::TearDown();
    }
    void OpenWizard(C::KirvanCalibrationTypeT type, TUiState* home = nullptr) {
        TUiState* first = C::CreateCalWizard(SENSOR_PORT_1, home, type, C::SRC_OWN);
        ASSERT_NE(first, nullptr);
        Open(first);
    }
    // The sensor ends the query under way with this record.
    void Reading(f32 level, f32 distance = 20, f32 velocity = 2, f32 temperature = 15) {
        std::vector<u8> r(72, 0);
        TLeBytes::PutF32(&r[60], level);
        TLeBytes::PutF32(&r[30], distance);
        TLeBytes::PutF32(&r[64], velocity);
        TLeBytes::PutF32(&r[44], temperature);
        m_recs.record = r;
        m_ctl.status = 1;
        Keys("~");
    }
    static bool Shows(const TScreenView& v, const std::string& s) { return v.text.find(s) != std::string::npos; }
    static const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
};

// Count n of the readings, the kind's entry, the value put and stored when
// the wizard ends (No on the verify question).
TEST_F(KirvanCalib, EachKindAveragesItsReadingsAndStoresTheResult) {
    struct Row {
        const char* what;
        C::KirvanCalibrationTypeT type;
        int count;
        f32 levels[3];
        const char* entry;  // keys from the units digit
        const char* shown;  // the summary's value line
        f32 (*stored)(const TPgmSettings&);
        f32 expected;
    } const rows[] = {
        {"level, one reading", C::CAL_LEVEL, 1, {10, 0, 0}, "< #1200", "2.00 in",
         [](const TPgmSettings& p) { return p.GetKirVanUsonicLvlCal(0); }, 2.0f},
        {"level, two readings", C::CAL_LEVEL, 2, {10, 12, 0}, "< #1200", "1.00 in",
         [](const TPgmSettings& p) { return p.GetKirVanUsonicLvlCal(0); }, 1.0f},
        {"level, three readings", C::CAL_LEVEL, 3, {10, 12, 17}, "< #1200", "-1.00 in",
         [](const TPgmSettings& p) { return p.GetKirVanUsonicLvlCal(0); }, -1.0f},
        {"height", C::CAL_HEIGHT, 1, {10, 0, 0}, "<x2 #01250", "32.50 in",
         [](const TPgmSettings& p) { return p.GetKirVanUsonicHeight(0); }, 32.5f},
        {"site multiplier", C::CAL_SITE_MULTIPLIER, 1, {10, 0, 0}, "< #0300", "1.50",
         [](const TPgmSettings& p) { return p.GetKirVanSiteMultiplier(0); }, 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_ctl.requests.clear();
        OpenWizard(r.type);
        for (int i = 1; i < r.count; ++i) Keys("U");
        Keys("R R");
        for (int i = 0; i < r.count; ++i) Reading(r.levels[i], 20, 2);
        EXPECT_EQ(m_ctl.requests.size(), static_cast<size_t>(r.count));
        for (const auto& q : m_ctl.requests) EXPECT_EQ(q.second, MEASURE_CALIBRATION);
        Keys(r.entry);
        Keys("R");
        TScreenView v = Screen();
        EXPECT_TRUE(Shows(v, "Calibration Complete")) << v.text;
        EXPECT_TRUE(Shows(v, r.shown)) << v.text;
        EXPECT_TRUE(Shows(v, "15.00 °C")) << v.text;
        EXPECT_NE(r.stored(Live()), r.expected);  // not before the wizard ends
        Keys("R L");
        EXPECT_FALSE(C::IsRunning());
        EXPECT_NEAR(r.stored(Live()), r.expected, 1e-4);
        PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    }
}

TEST_F(KirvanCalib, TheEntryIsBoundedByTheAverage) {
    OpenWizard(C::CAL_LEVEL);
    Keys("R R");
    Reading(10);
    TScreenView v = Screen();
    EXPECT_TRUE(Shows(v, "Sensor Level: 10.00 in")) << v.text;
    Keys("< #2300 R");  // 23 in: beyond 10 + 12
    v = Screen();
    EXPECT_TRUE(Shows(v, "Sensor Level")) << v.text;  // refused, the page stays
    Keys("L");  // Cancel: back to the wizard home
    EXPECT_FALSE(C::IsRunning());
    OpenWizard(C::CAL_LEVEL);
    Keys("R R");
    Reading(11);
    Keys("< #2300 R");
    EXPECT_TRUE(Shows(Screen(), "12.00 in")) << Screen().text;
}

// The faults of the readings: each ends on the failure page and nothing is
// stored, the live program byte-identical.
TEST_F(KirvanCalib, AFailedReadingShowsTheFailurePageAndStoresNothing) {
    enum CaseT { REFUSED, FAILED, NEVER_ENDS, NO_RECORD, NOT_A_NUMBER, UNPLUGGED };
    const char* const names[] = {"first request refused", "query failed", "busy for 200 ticks",
                                 "record never readable", "a field not a number", "sensor unplugged"};
    for (int c = REFUSED; c <= UNPLUGGED; ++c) {
        SCOPED_TRACE(names[c]);
        m_ctl = TFakeSensorControl();
        m_ctl.accept = c != REFUSED;
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
        const std::vector<u8> before = LiveImage();
        OpenWizard(C::CAL_LEVEL);
        Keys("R R");
        switch (c) {
            case REFUSED: Keys("~"); break;
            case FAILED:
                m_ctl.status = 0;
                Keys("~");
                break;
            case NEVER_ENDS:
                UiTicks(TReadingWait::kReadingTicks / 2);
                EXPECT_FALSE(Shows(Screen(), "Measurement Failed"));
                UiTicks(TReadingWait::kReadingTicks / 2);
                break;
            case NO_RECORD:
                m_recs.record.clear();
                m_ctl.status = 1;
                UiTicks(TReadingWait::kReadingTicks);
                break;
            case NOT_A_NUMBER: Reading(std::numeric_limits<f32>::quiet_NaN()); break;
            case UNPLUGGED:
                TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_NOT_ASSIGNED);
                Reading(10);
                break;
        }
        TScreenView v = Screen();
        EXPECT_TRUE(Shows(v, "Measurement Failed")) << v.text;
        Keys("L");  // four pages back: the wizard home
        EXPECT_FALSE(C::IsRunning());
        EXPECT_EQ(LiveImage(), before);
    }
}

TEST_F(KirvanCalib, ARefusedFollowUpCountsTheReadingOnceAndAsksAgain) {
    OpenWizard(C::CAL_LEVEL);
    Keys("U R R");
    m_ctl.accept = false;
    Reading(10);
    Keys("~2");
    EXPECT_EQ(m_ctl.requests.size(), 4u);  // the first, the refused one, one a tick
    m_ctl.accept = true;
    Keys("~");
    Reading(14);
    EXPECT_TRUE(Shows(Screen(), "Sensor Level: 12.00 in")) << Screen().text;
}

// A multiplier the stored field cannot hold, or one from a velocity too
// small to measure, is a failed calibration: nothing is put.
TEST_F(KirvanCalib, AMultiplierOutOfReachIsShownAsFailedAndNotStored) {
    struct Row {
        f32 velocity;
        const char* entry;
    } const rows[] = {{0.03f, "< #1200"}, {0.005f, "< #0300"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.velocity);
        const std::vector<u8> before = LiveImage();
        OpenWizard(C::CAL_SITE_MULTIPLIER);
        Keys("R R");
        Reading(10, 20, r.velocity);
        Keys(r.entry);
        Keys("R");
        TScreenView v = Screen();
        EXPECT_TRUE(Shows(v, "Calibration Failed")) << v.text;
        Keys("R L");
        EXPECT_FALSE(C::IsRunning());
        EXPECT_EQ(LiveImage(), before);
    }
}

// Left before an entry page committed, the wizard writes nothing: neither
// its unchanged copy nor over what a PC stored meanwhile.
TEST_F(KirvanCalib, AWizardLeftEarlyLeavesTheProgramAsItFindsIt) {
    for (const char* exit : {"L", "R R M", "R R ~"}) {
        SCOPED_TRACE(exit);
        OpenWizard(C::CAL_LEVEL);
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutKirvanUsonicLevel(0, 3.0f)); });
        const std::vector<u8> before = LiveImage();
        Keys(exit);
        if (C::IsRunning()) {
            m_ctl.status = 0;
            Keys("~ L");
        }
        EXPECT_FALSE(C::IsRunning());
        EXPECT_EQ(LiveImage(), before);
    }
}

TEST_F(KirvanCalib, VerifyYesStoresAndTheDiagnosticsReturnToTheCalibrationMenuEntry) {
    TSensorScreenEntries::Clear();
    Open(new TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr));
    TUiState* home = TUiStateMgr::State();
    TUiState* first = TSensorScreenEntries::Open(SENSOR_KIRVAN, TSensorScreenEntries::ENTRY_CAL_LEVEL, SENSOR_PORT_1);
    EXPECT_EQ(first, nullptr);  // nothing installed yet
    OpenWizard(C::CAL_CHOICE);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Calibration");
    Keys("D R");  // Level Calibration, then its count page
    EXPECT_EQ(Screen().left, "Cancel");
    Keys("R R");
    Reading(10);
    Keys("< #1200 R R");
    EXPECT_TRUE(Shows(Screen(), "Verify")) << Screen().text;
    Keys("R");
    EXPECT_NEAR(Live().GetKirVanUsonicLvlCal(0), 2.0f, 1e-4);  // stored at Yes
    ASSERT_EQ(m_ctl.requests.back().second, MEASURE_FORCED);
    Reading(12);
    Keys("L");
    EXPECT_EQ(TUiStateMgr::State(), home);
    EXPECT_FALSE(C::IsRunning());
}

TEST_F(KirvanCalib, AGivenHomeOffersSkipAndTheSetupTitle) {
    Open(new TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr));
    TUiState* home = TUiStateMgr::State();
    OpenWizard(C::CAL_LEVEL, home);
    EXPECT_EQ(Screen().left, "Skip");
    Keys("R");
    EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Van)");
    Keys("L L");
    EXPECT_EQ(TUiStateMgr::State(), home);
    EXPECT_FALSE(C::IsRunning());
}

// Started from the basic settings' "calculate" row, the wizard works on
// that menu's copy; Yes stores it at once.
TEST_F(KirvanCalib, VerifyYesFromTheBasicMenuStoresTheMenusCopy) {
    TAvScreens::Install();
    TAvWizardEntries::Install();
    Open(TSensorScreenEntries::Open(SENSOR_KIRVAN, TSensorScreenEntries::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R D R D R");  // Ultrasonic Settings, Sensor Height, Calculate
    EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Van)");
    Keys("R");
    EXPECT_EQ(Screen().title, "Calculate Sensor Height");
    Keys("R");
    Reading(10, 20);
    Keys("<x2 #01250 R");
    EXPECT_NEAR(TUiStateKirvanBasic::MyPgm()->GetKirVanUsonicHeight(0), 32.5f, 1e-4);
    EXPECT_NE(Live().GetKirVanUsonicHeight(0), 32.5f);
    Keys("R R");  // Finish, Yes
    EXPECT_NEAR(Live().GetKirVanUsonicHeight(0), 32.5f, 1e-4);
    Reading(10);
    Keys("L");
    EXPECT_FALSE(C::IsRunning());
    EXPECT_NE(TUiStateKirvanBasic::MyPgm(), nullptr);  // back in the menu
}

// What a PC wrote meanwhile may make the program refuse the copy: Yes shows
// the notice and keeps the live program; nothing asserts.
TEST_F(KirvanCalib, ARefusedStoreAtYesShowsSettingFailed) {
    OpenWizard(C::CAL_LEVEL);
    Keys("R R");
    Reading(10);
    Keys("< #1200 R R");
    PcWrites([](TPgmSettings& p) { p.Wr8(FieldOffset(TPgmSettings::FLD_BbRate, 3), 0); });
    const std::vector<u8> before = LiveImage();
    Keys("R");  // Yes
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Setting failed"), std::string::npos) << v.text;
    EXPECT_EQ(LiveImage(), before);
    Keys("R");  // the notice's OK: back to the question
    EXPECT_TRUE(Shows(Screen(), "Verify")) << Screen().text;
    Keys("L");
    EXPECT_FALSE(C::IsRunning());
    EXPECT_EQ(LiveImage(), before);
}

}  // namespace
