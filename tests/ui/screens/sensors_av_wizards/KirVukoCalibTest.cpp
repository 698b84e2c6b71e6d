/*
 * Runs the Kir-Vuko calibration wizard from its opening page to its stored result, with a fake
 * sensor in place of real measurements. A test opens the wizard, chooses the number of readings,
 * feeds records through Reading and types the actual value. The outcome is checked on the summary
 * page and in the live program after the wizard has ended. Failed or abandoned runs must leave the
 * live image byte for byte as it was.
 */
#include <gtest/gtest.h>

#include "TAssertRecorder.h"
#include "TLeBytes.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TUiStateInputScreen.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateMgr.h"

namespace {

using V = TUiStateKirVukoCalib;

class KirVukoCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_VUKO);
        // The velocity coefficient depends on the pipe, so a 12-inch circular primary device is in
        // place before any wizard opens.
        PcWrites([](TPgmSettings& p) {
            ASSERT_TRUE(p.PutFlowPdType(0, PD_AREA_VEL_CIRC));
            ASSERT_TRUE(p.PutFlowPdArg(0, 0, 12.0f));
        });
    }
    void TearDown() override {
        // Ends a wizard left open by a failed test; the limit of ten rounds keeps one that will
        // not close from hanging the run.
        for (int i = 0; i < 10 && V::IsRunning(); ++i) Keys("~ M");
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
        TSensorScreenFixture::TearDown();
    }
    void OpenWizard(V::CalibrationTypeT type) {
        // The null home means there is no state to return to, and the first page then offers
        // Cancel.
        TUiState* first = V::CreateCalWizard(SENSOR_PORT_1, nullptr, type, 0, 0);
        ASSERT_NE(first, nullptr);
        Open(first);
    }
    // Ends the query under way: the fields go at their byte offsets in a 52-byte record, the
    // status becomes 1, and one tick lets the wizard pick it up. The record and status must be set
    // before that tick. Both stay in place afterwards, so later ticks see the same finished
    // reading until a test changes them.
    void Reading(f32 level, f32 velocity = 2, f32 temperature = 12, f32 conductivity = 300) {
        std::vector<u8> r(52, 0);
        TLeBytes::PutF32(&r[40], level);
        TLeBytes::PutF32(&r[44], velocity);
        TLeBytes::PutF32(&r[36], temperature);
        TLeBytes::PutF32(&r[32], conductivity);
        m_recs.record = r;
        m_ctl.status = 1;
        Keys("~");
    }
    static bool Shows(const TScreenView& v, const std::string& s) { return v.text.find(s) != std::string::npos; }
    static const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
    static std::wstring Footer() {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        return w != nullptr ? static_cast<const std::wstring&>(w->FooterText(TNumericWin::FOOTER_1)) : L"";
    }
};

TEST_F(KirVukoCalib, TwoLevelsWithTheSensorOffsetGiveTheMeasuredLevelAndTheOffsetStored) {
    ASSERT_FLOAT_EQ(Live().GetVukoSensorOffset(0), 0.4f);
    OpenWizard(V::CAL_LEVEL);
    EXPECT_EQ(Screen().left, "Cancel");
    // U raises the count from one reading to two, and the two R keys accept it and start
    // measuring.
    Keys("U R R");
    Reading(10);
    Reading(12);
    TScreenView v = Screen();
    // The mean of 10 and 12 is 11, and the sensor offset 0.4 makes it 11.40. Entering 12.00 then
    // gives an offset of 12.00 - 11.40 = 0.60.
    EXPECT_TRUE(Shows(v, "Sensor Level: 11.40 in")) << v.text;
    Keys("< #1200");
    // The value must directly follow the equals sign; if either text is missing, the positions
    // differ and the check fails.
    EXPECT_EQ(Footer().find(L"0.60"), Footer().find(L"= ") + 2) << std::string(Footer().begin(), Footer().end());
    Keys("R");
    v = Screen();
    EXPECT_TRUE(Shows(v, "Calibration Complete")) << v.text;
    EXPECT_TRUE(Shows(v, "0.60 in")) << v.text;
    EXPECT_TRUE(Shows(v, "12.00 °C")) << v.text;
    Keys("R L");
    EXPECT_FALSE(V::IsRunning());
    EXPECT_NEAR(Live().GetVukoLvlCal(0), 0.6f, 1e-4);
}

// The velocity entry stores the actual velocity as the substitute and the
// model's coefficient; a coefficient the model gave up on, or one outside
// the putter's range (marked), is a failed calibration that stores nothing.
TEST_F(KirVukoCalib, TheVelocityCommitStoresTheCoefficientOrFailsAsAWhole) {
    struct Row {
        const char* what;
        f32 level;  // reported; the sensor offset 0.4 is added
        f32 sediment;
        f32 diameter;
        bool ok;
        const char* coef;
    } const rows[] = {
        {"12-inch pipe, 6 in", 5.6f, 0, 12, true, "0.0098"},
        {"level below 0.01 in", -0.395f, 0, 12, false, "0.0110"},
        {"level below the sediment", 1.6f, 3, 12, false, "0.0000☆"},
        {"no primary device", 5.6f, 0, 0, false, "0.0000☆"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PcWrites([&](TPgmSettings& p) {
            ASSERT_TRUE(p.PutKirVukoSediment(0, r.sediment));
            ASSERT_TRUE(p.PutFlowPdArg(0, 0, r.diameter));
        });
        // Taken after the row's own writes, so that the comparison sees only what the wizard
        // changes.
        const std::vector<u8> before = LiveImage();
        OpenWizard(V::CAL_VELOCITY);
        Keys("R R");
        Reading(r.level, 2);
        TScreenView v = Screen();
        EXPECT_TRUE(Shows(v, "Sensor Velocity: 2.00 fps")) << v.text;
        Keys("#200");
        if (r.ok) {
            EXPECT_NE(Footer().find(L"0.0098"), std::wstring::npos);
        }
        Keys("R");
        v = Screen();
        EXPECT_TRUE(Shows(v, r.ok ? "Calibration Complete" : "Calibration Failed")) << v.text;
        EXPECT_TRUE(Shows(v, r.coef)) << v.text;
        Keys("R L");
        EXPECT_FALSE(V::IsRunning());
        if (r.ok) {
            EXPECT_NEAR(Live().GetVukoSiteCoef(0), 0.0098, 1e-9);
            EXPECT_FLOAT_EQ(Live().GetVukoSubstituteVel(0), 2.0f);
        } else {
            EXPECT_EQ(LiveImage(), before);
        }
    }
}

TEST_F(KirVukoCalib, ARefusedFollowUpCountsTheReadingOnce) {
    OpenWizard(V::CAL_LEVEL);
    Keys("U R R");
    m_ctl.accept = false;
    Reading(10);
    // The status still reports the finished reading on this tick. Counting it again would average
    // 10 and 10 and show 10.40 instead of 11.40.
    Keys("~");
    m_ctl.accept = true;
    Keys("~");
    Reading(12);
    EXPECT_TRUE(Shows(Screen(), "Sensor Level: 11.40 in")) << Screen().text;
}

TEST_F(KirVukoCalib, TheChoiceLeftOrLeftByMenuBeforeAStoreChangesNothing) {
    for (const char* exit : {"L", "R R M", "D R R R M"}) {
        SCOPED_TRACE(exit);
        const std::vector<u8> before = LiveImage();
        OpenWizard(V::CAL_CHOICE);
        EXPECT_EQ(Screen().title, "Calibration");
        Keys(exit);
        for (int i = 0; i < 3 && V::IsRunning(); ++i) {
            // Status 0 makes a query still under way fail, so L can leave from the failure page.
            m_ctl.status = 0;
            Keys("~ L");
        }
        EXPECT_FALSE(V::IsRunning());
        EXPECT_EQ(LiveImage(), before);
    }
}

TEST_F(KirVukoCalib, AFirstRequestRefusedFailsAtOnceAndBackLeavesTheWizard) {
    // Refusal is set before the wizard opens, so it hits the very first request. That one is not
    // repeated, unlike a refused follow-up.
    m_ctl.accept = false;
    OpenWizard(V::CAL_LEVEL);
    Keys("R R ~");
    EXPECT_TRUE(Shows(Screen(), "Measurement Failed")) << Screen().text;
    Keys("L");
    EXPECT_FALSE(V::IsRunning());
}

}  // namespace
