/*
 * Level and velocity calibrations of the PIREL sensor are played through with made-up readings,
 * and the result is checked in the live program. Reading() supplies a record, marks the query as
 * ended and lets one tick pass, so it must follow the key that starts a measurement. Wizards are
 * opened on their own, from the advanced settings and from the setup wizard, since the starting
 * point changes the prompts and where they return to. TUiStatePirelCalib::IsRunning() tells
 * whether a wizard still has to be left before the next case.
 */
#include <cstring>

#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TPirelPhScreens.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TReadingWait.h"
#include "TUiStateMgr.h"
#include "TUiStatePirelAdvance.h"
#include "TUiStatePirelCalib.h"
#include "TUiStatePirelSetup.h"

namespace {

class PirelCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override { TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL); }
    static const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
    // The sensor ends the query under way with this reading.
    void Reading(f32 level, f32 velocity, f32 temperature = 20.0f) {
        // Unused bytes stay zero; the floats sit at offsets 20, 40 and 44 in little-endian order.
        // Record and status are both in place before the tick on which the wizard looks at them.
        std::vector<u8> r(52, 0);
        TLeBytes::PutF32(&r[40], level);
        TLeBytes::PutF32(&r[44], velocity);
        TLeBytes::PutF32(&r[20], temperature);
        m_recs.record = r;
        m_ctl.status = 1;
        Keys("~");
    }
    void Level() { Open(TUiStatePirelCalib::CreateLevelCalWizard(SENSOR_PORT_1, nullptr)); }
    void Velocity() { Open(TUiStatePirelCalib::CreateVelocityCalWizard(SENSOR_PORT_1, nullptr)); }
    bool Shows(const std::string& s) const { return Screen().text.find(s) != std::string::npos; }
};

TEST_F(PirelCalib, ZeroInAirStoresMinusTheLevelWithinTwelveInches) {
    struct CaseT {
        f32 level;
        bool stored;
    };
    for (const CaseT& c : {CaseT{-3.2f, true}, CaseT{12.5f, false}}) {
        // Taken anew for each case, because the first one changes the program.
        const std::vector<u8> before = LiveImage();
        Level();
        EXPECT_EQ(Screen().left, "Cancel");
        Keys("R");  // zero in air: the instruction
        EXPECT_TRUE(Shows("Zero calibration in air")) << Screen().text;
        Keys("R");
        Reading(c.level, 0.0f);
        EXPECT_TRUE(Shows(c.stored ? "Calibration Complete" : "Calibration Failed")) << Screen().text;
        if (c.stored) {
            // The offset cancels the reading: -3.2 measured in air stores +3.2. The 12.5 of the
            // other case is over the twelve-inch limit and leaves the program byte for byte as it
            // was.
            EXPECT_FLOAT_EQ(Live().GetPirelLvlCal(0), 3.2f);
        } else {
            EXPECT_TRUE(LiveImage() == before);
        }
        Keys("L");  // Retry: the type step
        EXPECT_EQ(Screen().Tags(), (std::vector<long>{1, 0}));
        Keys("L");
    }
}

TEST_F(PirelCalib, InFlowThreeReadingsWithTheSensorOffsetGiveTheOffset) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutPirelSensorOffset(0, 1.0f)); });
    Level();
    Keys("D R");  // level adjust in flow: how many readings
    // Two steps up ask for three readings, each a request of its own.
    Keys("Ux2 R");
    Reading(10.0f, 0.0f);
    Reading(10.2f, 0.0f);
    Reading(10.4f, 0.0f);
    ASSERT_EQ(m_ctl.requests.size(), 3u);
    TScreenView v = Screen();
    // The readings average 10.2, and the sensor offset of 1.0 makes that 11.20. The cursor starts
    // on the ones digit.
    EXPECT_EQ(v.spin, (std::vector<std::string>{"+", "1", "[1]", ".", "2", "0", "in"})) << v.text;
    // Typing starts at the cursor and keeps the tens digit, so 150 gives 11.50. The stored offset
    // is 11.50 - 11.20 = 0.30.
    Keys("#150 R");
    EXPECT_TRUE(Shows("Calibration Complete")) << Screen().text;
    EXPECT_NEAR(Live().GetPirelLvlCal(0), 0.3f, 1e-5);
    // Retry goes back to the type step, No on the question leaves.
    Keys("R");
    EXPECT_TRUE(Shows("Verify")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
    EXPECT_FALSE(TUiStatePirelCalib::IsRunning());
}

TEST_F(PirelCalib, VelocityMultiplierFromTheActualOverTheMeasured) {
    struct CaseT {
        f32 level, velocity;
        const char* actual;  // typed; null: the reading itself fails
        f32 stored;
    };
    // An actual 1.10 over a measured 1.0 gives 1.1, and a measured -1.0 gives the same, so only
    // the size of the reading counts. A velocity of 0.005 is too small to divide by, and a level
    // of 4.0 lies under the 5.0 cutout.
    const CaseT cases[] = {
        {10.0f, 1.0f, "110", 1.1f},
        // Measured against the flow: the bounds still hold the actual.
        {10.0f, -1.0f, "110", 1.1f},
        // No velocity to scale, or water under the cutout (disabled or not).
        {10.0f, 0.005f, nullptr, 1.0f},
        {4.0f, 1.0f, nullptr, 1.0f},
    };
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutPirelLevelCutout(0, 5.0f));
        // The cutout is switched off on purpose: its level must still reject the reading.
        ASSERT_TRUE(p.PutPirelLevelCutoutEn(0, 0));
    });
    for (const CaseT& c : cases) {
        // Back to 1.0 for each case; otherwise the 1.1 of an earlier case would remain and hide
        // whether a failed one stored anything.
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutPirelSiteMultiplier(0, 1.0f)); });
        Velocity();
        Keys("R");
        Reading(c.level, c.velocity);
        if (c.actual == nullptr) {
            EXPECT_TRUE(Shows("Measurement Failed")) << c.velocity << Screen().text;
        } else {
            Keys(std::string("#") + c.actual + " R");
            EXPECT_TRUE(Shows("Calibration Complete")) << c.velocity << Screen().text;
            EXPECT_TRUE(Shows("\"1.10\"")) << Screen().text;
        }
        EXPECT_FLOAT_EQ(Live().GetPirelSiteMultiplier(0), c.stored) << c.velocity;
        while (TUiStatePirelCalib::IsRunning()) Keys("L");
    }
}

TEST_F(PirelCalib, AReadingRefusedOrNeverEndingFails) {
    // A port identifying: refused, the failure at the first tick.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    m_ctl.accept = false;
    Velocity();
    Keys("R ~");
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
    Keys("L");
    // A query that never ends: the failure after 200 ticks, not a display
    // no key leaves.
    m_ctl.accept = true;
    // This status keeps the query pending, so only the wait's own limit can end it.
    m_ctl.status = 2;
    Velocity();
    Keys("R");
    // The pointer is kept to show that the same wait object is still the current state after 100
    // of the 200 ticks.
    auto* wait = dynamic_cast<TReadingWait*>(TUiStateMgr::State());
    ASSERT_NE(wait, nullptr) << Screen().text;
    EXPECT_EQ(wait->Countdown(), TReadingWait::kReadingTicks);
    Keys("~100");
    EXPECT_EQ(TUiStateMgr::State(), wait);
    Keys("~100");
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
}

TEST_F(PirelCalib, AMultiplierCalibratedFromTheAdvancedSettingsSurvivesTheirClose) {
    TPirelPhScreens::Install();
    // A starting value unlike the 2.00 calibrated later. If closing the settings wrote back what
    // they held when opened, the last check would read 1.0.
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutPirelSiteMultiplier(0, 1.0f)); });
    Open(new TUiStatePirelAdvance(SENSOR_PORT_1));
    Keys("D R D R D R");  // RT5100 Velocity, Site Multiplier, Calibrate Multiplier
    EXPECT_EQ(Screen().left, "Skip") << Screen().text;
    Keys("R");
    Reading(10.0f, 1.0f);
    Keys("#200 R R L");  // 2.00: stored; Finish; No: back to the velocity menu
    EXPECT_EQ(Screen().title, "RT5100 Velocity");
    Keys("L L");
    EXPECT_FLOAT_EQ(Live().GetPirelSiteMultiplier(0), 2.0f);
}

TEST_F(PirelCalib, TheSetupWizardGoesOnIntoTheLevelCalibrationOfferingSkip) {
    TPirelPhScreens::Install();
    PcWrites([](TPgmSettings& p) { p.Wr32(3006 + 4, SENSOR_PIREL); p.UpdatePgmID(); });
    Open(new TUiStatePirelSetup(SENSOR_PORT_1));
    Keys("R R R");  // Normal, Area Velocity, Circular
    EXPECT_EQ(Screen().right, "Next");
    Keys("R");
    TScreenView v = Screen();
    // Reached from setup, the calibration offers Skip where one opened on its own offers Cancel,
    // and it keeps the title of the port's setup.
    EXPECT_EQ(v.left, "Skip") << v.text;
    EXPECT_EQ(v.title, "Setup Port 1 (RT5100)");
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
    EXPECT_FALSE(TUiStatePirelCalib::IsRunning());
}

TEST_F(PirelCalib, LeftAtAnyStepBeforeItsResultTheLiveProgramIsUntouched) {
    const std::vector<u8> before = LiveImage();
    // The type step; the readings count; a failed measurement; the actual
    // level; the in-air instruction.
    const char* const runs[] = {"L", "D R L", "D R R L L L", "D R R", "R R L L L L"};
    for (const char* keys : runs) {
        Level();
        Keys(keys);
        // This run stops with a measurement under way. It needs a reading to reach the step for
        // the actual level, which is then left without confirming.
        if (std::string(keys) == "D R R") {
            Reading(10.0f, 0.0f);
            Keys("L L L");
        }
        // Compared before the loop below closes what is left of the wizard.
        EXPECT_TRUE(LiveImage() == before) << keys;
        while (TUiStatePirelCalib::IsRunning()) Keys("L");
    }
}

}  // namespace
