#include <gtest/gtest.h>

#include "TAssertRecorder.h"
#include "TAvWizardEntries.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorScreenFixture.h"
#include "TUiStateInputScreen.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateKirVukoSetup.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateKirvanSetup.h"
#include "TUiStateMgr.h"
#include "TUiStatePortSettings.h"

namespace {

class VukoSetup : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override { TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_VUKO); }
    void TearDown() override {
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
        TSensorScreenFixture::TearDown();
    }
    TUiState* OpenWizard() {
        Open(new TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr));
        TUiState* home = TUiStateMgr::State();
        Open(TUiStateKirVukoSetup::Create(SENSOR_PORT_1));
        return home;
    }
    static const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
};

// The last dimension reads Next and leads into the level calibration only
// while a Kir-Vuko is identified on the port and no port identifies.
TEST_F(VukoSetup, TheLastDimensionLeadsToTheCalibrationOrFinishes) {
    struct Row {
        const char* what;
        SensorTypeT own, other;
        const char* right;
    } const rows[] = {
        {"ready", SENSOR_VUKO, SENSOR_NOT_ASSIGNED, "Next"},
        {"another port identifying", SENSOR_VUKO, SENSOR_IDENTIFYING, "Finish"},
        {"no Kir-Vuko identified", SENSOR_NOT_DETECTED, SENSOR_NOT_ASSIGNED, "Finish"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TSensor::SetSensorType(SENSOR_PORT_1, r.own);
        TSensor::SetSensorType(SENSOR_PORT_2, r.other);
        TUiState* home = OpenWizard();
        Keys("R R");  // Area Velocity, Circular
        EXPECT_EQ(Screen().right, r.right);
        Keys("< #1800 R");  // 18.00 in
        EXPECT_FLOAT_EQ(Live().GetFlowPdArg(0, 0), 18.0f);
        if (std::string(r.right) == "Next") {
            EXPECT_TRUE(TUiStateKirVukoCalib::IsRunning());
            EXPECT_EQ(Screen().left, "Skip");
            EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Vuko)");
            Keys("L");
        } else {
            // Finish hands the wizard's title to the home.
            EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Vuko)");
        }
        EXPECT_EQ(TUiStateMgr::State(), home);
        EXPECT_FALSE(TUiStateKirVukoCalib::IsRunning());
        Keys("L");
        PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    }
}

// In feet the dimension is shown, kept and stored by its length: 2.00 ft
// entered, Back and on again shows 2.00 ft, the program gets 24 in.
TEST_F(VukoSetup, ADimensionInFeetSurvivesGoingBackAndIsStoredInInches) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUnitPref(PARAM_DISTANCE, UM_FT)); });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_NOT_DETECTED);
    OpenWizard();
    Keys("R D R");  // Area Velocity, Rectangular: width, then height
    TScreenView v = Screen();
    EXPECT_EQ(v.spin.back(), "ft") << v.text;
    Keys("#200 R");
    Keys("L L R");  // back to the type, on again to the width
    v = Screen();
    std::string shown;
    for (const std::string& f : v.spin) {
        for (char c : f) {
            if (c != '[' && c != ']') shown.push_back(c);
        }
    }
    EXPECT_EQ(shown, "002.00ft") << v.text;
    Keys("R R");
    EXPECT_FLOAT_EQ(Live().GetFlowPdType(0), PD_AREA_VEL_RECT);
    EXPECT_NEAR(Live().GetFlowPdArg(0, 0), 24.0f, 1e-3);
}

TEST_F(VukoSetup, LeftBeforeTheLastStepStoresNothing) {
    const std::vector<u8> before = LiveImage();
    TUiState* home = OpenWizard();
    Keys("R R < #1800 L L L");
    EXPECT_EQ(TUiStateMgr::State(), home);
    EXPECT_EQ(LiveImage(), before);
}

class KirvanSetup : public VukoSetup {
protected:
    void ArrangeSensors() override { TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN); }
    TUiState* OpenWizard() {
        Open(new TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr));
        TUiState* home = TUiStateMgr::State();
        Open(TUiStateKirvanSetup::Create(SENSOR_PORT_1));
        return home;
    }
};

// The road of one radar port: each step stores at once, the height is
// followed by the level calibration, whose Skip returns home.
TEST_F(KirvanSetup, EachStepStoresAtOnceAndTheHeightLeadsToTheCalibration) {
    TUiState* home = OpenWizard();
    Keys("R R < #1200 R");  // Area Velocity, Circular, 12.00 in
    EXPECT_EQ(Live().GetFlowPdType(0), PD_AREA_VEL_CIRC);
    EXPECT_FLOAT_EQ(Live().GetFlowPdArg(0, 0), 12.0f);
    EXPECT_EQ(Screen().headings.at(0), "Ultrasonic Transducer Type:");
    Keys("D R");  // Long Range
    EXPECT_EQ(Live().GetKirVanUsonicType(0), 1u);
    Keys("D R");  // DUZ: No
    EXPECT_EQ(Live().GetKirVanDuzSrc(0), TUiStateKirvanSetup::kNoDuz);
    EXPECT_EQ(Screen().headings.at(0), "Sensor Height:");
    Keys("L");  // Back from the height after No returns to the transducer
    EXPECT_EQ(Screen().headings.at(0), "Ultrasonic Transducer Type:");
    Keys("R R U R");  // Long Range again, DUZ Yes, port 2
    EXPECT_EQ(Live().GetKirVanDuzSrc(0), 2u);
    Keys("< #3600 R");
    EXPECT_FLOAT_EQ(Live().GetKirVanUsonicHeight(0), 36.0f);
    TScreenView v = Screen();
    EXPECT_EQ(v.left, "Skip");
    EXPECT_EQ(v.title, "Setup Port 1 (Kir-Van)");
    ASSERT_TRUE(TUiStateKirvanCalib::IsRunning());
    Keys("L");
    EXPECT_EQ(TUiStateMgr::State(), home);
    EXPECT_FALSE(TUiStateKirvanCalib::IsRunning());
}

TEST_F(KirvanSetup, BackFromTheTransducerReturnsToTheFlowMethod) {
    OpenWizard();
    Keys("R R < #1200 R L");
    EXPECT_EQ(Screen().headings.at(0), "Select the method to");
}

// A flume without dimensions is stored at once; the calibration follows
// only while a Kir-Van is identified and no port identifies.
TEST_F(KirvanSetup, AFlumeWithoutDimensionsCalibratesOnlyWhenReady) {
    for (const SensorTypeT other : {SENSOR_NOT_ASSIGNED, SENSOR_IDENTIFYING}) {
        SCOPED_TRACE(other);
        TSensor::SetSensorType(SENSOR_PORT_2, other);
        TUiState* home = OpenWizard();
        Keys("D R Dx11 R");  // Flume, Trapezoidal (12'', 45 deg)
        EXPECT_EQ(Live().GetFlowPdType(0), PD_FLUME_TRAP_12IN_45DEG);
        EXPECT_EQ(TUiStateKirvanCalib::IsRunning(), other == SENSOR_NOT_ASSIGNED);
        if (TUiStateKirvanCalib::IsRunning()) Keys("L");
        EXPECT_EQ(TUiStateMgr::State(), home) << Screen().text;
        Keys("L");
        PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    }
}

// Ended at its home, the port settings menu, the wizard leaves the menu its
// own title; moving in the menu keeps it, a menu built anew has its own.
TEST_F(KirvanSetup, EndingAtThePortSettingsMenuLeavesItTheWizardsTitle) {
    TAvWizardEntries::Install();
    PcWrites([](TPgmSettings& p) { p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, 0), SENSOR_KIRVAN); });
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);  // no calibration follows
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    TUiState* menu = TUiStateMgr::State();
    const std::string own = Screen().title;
    ASSERT_NE(own, "Setup Port 1 (Kir-Van)");
    Keys("R");  // Setup Wizard
    ASSERT_EQ(Screen().title, "Setup Port 1 (Kir-Van)");
    Keys("D R Dx11 R");  // Flume, Trapezoidal (12'', 45 deg): no dimensions
    EXPECT_EQ(Live().GetFlowPdType(0), PD_FLUME_TRAP_12IN_45DEG);
    ASSERT_EQ(TUiStateMgr::State(), menu);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Setup Port 1 (Kir-Van)") << v.text;
    EXPECT_EQ(v.SelectedTag(), 216);
    Keys("D ~");
    EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Van)");
    Keys("L");
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    EXPECT_EQ(Screen().title, own);
}

// What a PC wrote elsewhere may make the program refuse a step's store:
// the notice shows, the live program stays, its OK returns to the step.
TEST_F(KirvanSetup, ARefusedStoreShowsSettingFailedAndKeepsTheLiveProgram) {
    OpenWizard();
    Keys("R R < #1200 R");
    PcWrites([](TPgmSettings& p) { p.Wr8(FieldOffset(TPgmSettings::FLD_BbRate, 3), 0); });
    const std::vector<u8> before = LiveImage();
    Keys("D R");  // Long Range
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Setting failed"), std::string::npos) << v.text;
    EXPECT_EQ(LiveImage(), before);
    Keys("R");
    EXPECT_EQ(Screen().headings.at(0), "Ultrasonic Transducer Type:");
}

}  // namespace
