/*
 * Settings screens for PIREL and pH sensors are edited by key script, and both the displayed text
 * and the live program are checked. The basic and advanced screens hold their edits until they are
 * closed, so tests read the program before and after the last L. The pH setup wizard differs in
 * storing as soon as a choice is confirmed. Lengths are stored in inches whatever unit is
 * displayed, and option flags are compared as whole words to show that the other bits survive.
 */
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TUiStateMgr.h"
#include "TUiStatePhBasic.h"
#include "TUiStatePhSetup.h"
#include "TUiStatePirelAdvance.h"
#include "TUiStatePirelBasic.h"
#include "TUiStatePortSettings.h"

namespace {

using Strings = std::vector<std::string>;

class PirelPhMenus : public TSensorScreenFixture {
protected:
    static const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
};

TEST_F(PirelPhMenus, RT5100BasicInMetricShowsAndStoresInches) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutUnitPref(PARAM_LEVEL, UM_CM));
        // One inch, which the metric screen has to show as 2.54 cm.
        ASSERT_TRUE(p.PutPirelSediment(0, 1.0f));
        ASSERT_TRUE(p.PutPirelOptionsFlag(0, 0x00012003));
    });
    Open(new TUiStatePirelBasic(SENSOR_PORT_1));
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Basic Settings");
    EXPECT_EQ(v.Tags(), (std::vector<long>{407, 225, 223, 224}));
    EXPECT_EQ(v.Row(407)->Text(1), "Normal");
    EXPECT_EQ(v.Row(223)->Text(1), "2.54 cm");
    Keys("D R");  // the sensor offset: 0 to 24 in, in millimetres
    v = Screen();
    EXPECT_EQ(v.spin.back(), "cm") << v.text;
    // 10.00 cm is 3.937 in, rounded to 3.94 for storage; converted back, that is 10.008 cm and
    // appears as 10.01. The typed value is therefore not the one shown.
    Keys("#1000 R");  // 10.00 cm
    // Stored as 3.94 in, the level's two places.
    EXPECT_EQ(Screen().Row(225)->Text(1), "10.01 cm") << Screen().text;
    Keys("U R D R");  // Reversed
    EXPECT_EQ(Screen().Row(407)->Text(1), "Reversed");
    EXPECT_EQ(Live().GetPirelSensorOffset(0), 0.0f);  // only at the close
    Keys("L");
    EXPECT_FLOAT_EQ(Live().GetPirelSensorOffset(0), 3.94f);
    // Reversed adds bit 19 (0x80000) to the 0x12003 set above and leaves the remaining bits alone.
    EXPECT_EQ(Live().GetPirelOptionsFlag(0), 0x00092003u);
}

TEST_F(PirelPhMenus, PhFrequencyOpensAtTheStoredValueInBothScreens) {
    // Both stored values are tried, 1 for 50 Hz and 0 for 60 Hz, so a screen opening at a fixed
    // choice would fail one of the rounds.
    for (u8 stored : {1, 0}) {
        PcWrites([&](TPgmSettings& p) { ASSERT_TRUE(p.PutPhACFreqType(0, stored)); });
        const std::string shown = stored == 1 ? "50 Hz" : "60 Hz";
        Open(new TUiStatePhBasic(SENSOR_PORT_1));
        EXPECT_EQ(Screen().Row(426)->Text(1), shown);
        Keys("R");
        EXPECT_NE(Screen().text.find(shown), std::string::npos) << Screen().text;
        Keys("L L");
        Open(new TUiStatePhSetup(SENSOR_PORT_1));
        EXPECT_EQ(Screen().title, "Setup Port 1 (Digital pH)");
        EXPECT_NE(Screen().text.find(shown), std::string::npos) << Screen().text;
        Keys("L");
    }
}

TEST_F(PirelPhMenus, PhSetupStoresAtOnceWithAlwaysOnAndGoesBackWhenNotReady) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutPhACFreqType(0, 0));
        // Cleared beforehand, so that the 1 read at the end must have been written by the wizard.
        p.Wr8(1619 + 1, 0);  // as a PC may have left it
        p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, 0), SENSOR_PH);
        p.UpdatePgmID();
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PH);
    // Port 2 identifying makes the sensor not ready, which sends the wizard back to the menu it
    // was opened from.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    // Kept for an identity check: the wizard must return to this same menu object, not to a new
    // one like it.
    TUiState* home = TUiStateMgr::State();
    Open(new TUiStatePhSetup(SENSOR_PORT_1));
    // No closing L follows, so the values read next were stored by the confirmation itself.
    Keys("U R");
    EXPECT_EQ(Live().GetPhACFreqType(0), 1);
    EXPECT_EQ(Live().GetPhAlwaysOn(0), 1);
    EXPECT_EQ(TUiStateMgr::State(), home) << Screen().text;
    EXPECT_EQ(Screen().title, "Setup Port 1 (Digital pH)");  // the home gets the wizard's title
}

TEST_F(PirelPhMenus, PhBasicStoresAtTheClose) {
    Open(new TUiStatePhBasic(SENSOR_PORT_1));
    Keys("R U R");
    EXPECT_EQ(Screen().Row(426)->Text(1), "50 Hz");
    // The row already shows 50 Hz while the live program still holds 0; only the L below stores
    // it.
    EXPECT_EQ(Live().GetPhACFreqType(0), 0);
    Keys("L");
    EXPECT_EQ(Live().GetPhACFreqType(0), 1);
}

}  // namespace

namespace {

class PirelAdvance : public PirelPhMenus {
protected:
    void OpenVelocityMenu() {
        Open(new TUiStatePirelAdvance(SENSOR_PORT_1));
        Keys("D R");
        ASSERT_EQ(Screen().title, "RT5100 Velocity");
    }
};

TEST_F(PirelAdvance, FilterTypeIsTwoFlagsAndAStoredSizeZeroOpensAtThree) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutPirelLAvgFilterEn(0, 0));
        ASSERT_TRUE(p.PutPirelLMedianFilterEn(0, 0));
        ASSERT_TRUE(p.PutPirelLvlFilterSize(0, 0));
    });
    Open(new TUiStatePirelAdvance(SENSOR_PORT_1));
    Keys("R R");  // RT5100 Level, Filter Settings
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{378}));
    EXPECT_EQ(v.Row(378)->Text(1), "None");
    struct CaseT {
        const char* keys;
        u8 avg, median;
        const char* shown;
    };
    // The cases build on each other, as the list opens at the current choice and the keys move
    // from there. Its order is none, average, median, both: three down from none gives both, one
    // up gives median, one more gives average. Reordering the cases breaks the scripts.
    const CaseT cases[] = {
        {"R Dx3 R", 1, 1, "Average, Median"},
        {"R U R", 0, 1, "Median"},
        {"R U R", 1, 0, "Average"},
    };
    for (const CaseT& c : cases) {
        Keys(c.keys);
        v = Screen();
        EXPECT_EQ(v.Row(378)->Text(1), c.shown) << v.text;
        // Row 295 exists only while a filter is on; with "None" the menu had 378 alone.
        EXPECT_EQ(v.Tags(), (std::vector<long>{378, 295})) << c.shown;
    }
    // Both flags preselect "Average and Median".
    Keys("R Dx2 R R");
    EXPECT_EQ(Screen().SelectedTag(), 431);
    Keys("L D R");
    v = Screen();
    // The stored size is 0, but the editor starts at 3, and confirming without a change stores
    // that 3.
    EXPECT_EQ(v.spin, (Strings{"[3]"})) << v.text;
    Keys("R L L L");
    const TPgmSettings& p = Live();
    EXPECT_EQ(p.GetPirelLAvgFilterEn(0), 1);
    EXPECT_EQ(p.GetPirelLMedianFilterEn(0), 1);
    EXPECT_EQ(p.GetPirelLvlFilterSize(0), 3);
}

TEST_F(PirelAdvance, TheCutoutRowsShowOnlyWhileEnabledAndKeepTheirValues) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutUnitPref(PARAM_LEVEL, UM_CM));
        ASSERT_TRUE(p.PutPirelLevelCutoutEn(0, 1));
        ASSERT_TRUE(p.PutPirelLevelCutout(0, 2.0f));
    });
    OpenVelocityMenu();
    Keys("Dx2 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{415, 416, 374}));
    // 2.0 in times 2.54 is 5.08 cm.
    EXPECT_EQ(v.Row(416)->Text(1), "5.08 cm");
    Keys("D R");  // the low level in centimetres
    EXPECT_EQ(Screen().spin.back(), "cm") << Screen().text;
    // Leaves the editor unchanged, moves up to 415 and picks Disabled. The other two rows
    // disappear, but the cutout of 2.0 must still be in the program after the close.
    Keys("L U R D R");  // Disabled
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{415}));
    Keys("L L L");
    EXPECT_EQ(Live().GetPirelLevelCutoutEn(0), 0);
    EXPECT_FLOAT_EQ(Live().GetPirelLevelCutout(0), 2.0f);
}

TEST_F(PirelAdvance, NegativeVelocityToZeroIsBitTwentyAndCalibrateWaitsForTheSensor) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutPirelOptionsFlag(0, 0x00012003)); });
    OpenVelocityMenu();
    Keys("R U R");  // Enabled
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Row(377)->Text(0), "Calibrate Multiplier...");
    // No sensor type has been set for port 1 in this test, so calibration is not on offer yet.
    EXPECT_FALSE(v.Row(377)->enabled);
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);
    Keys("R L");  // into the multiplier editor and back: rebuilt
    EXPECT_TRUE(Screen().Row(377)->enabled);
    Keys("L L L");
    // 0x12003 with bit 20 (0x100000) added is 0x112003.
    EXPECT_EQ(Live().GetPirelOptionsFlag(0), 0x00112003u);
}

// Each radio list names its own prompts; Negative Velocity to Zero keeps
// the list window's own.
TEST_F(PirelAdvance, EachRadioListShowsItsPrompts) {
    struct CaseT {
        bool basic;
        const char* keys;
        const char* title;
        const char* prompts;
    };
    const CaseT cases[] = {
        {true, "R", "Sensor Direction", "Cancel/Select"},
        {false, "R R R", "Filter Settings", "Cancel/Select"},
        {false, "D R R", "Negative Velocity to Zero", "Back/Select"},
        {false, "D R Dx2 R R", "Low Level Cutout", "Cancel/Select"},
        {false, "D R Dx3 R R", "Filter Settings", "Cancel/Select"},
    };
    for (const CaseT& c : cases) {
        if (c.basic) {
            Open(new TUiStatePirelBasic(SENSOR_PORT_1));
        } else {
            Open(new TUiStatePirelAdvance(SENSOR_PORT_1));
        }
        Keys(c.keys);
        const TScreenView v = Screen();
        ASSERT_EQ(v.title, c.title) << c.keys << "\n" << v.text;
        // One of the first two rows being checked tells a radio list from a plain menu with the
        // same title, such as "Filter Settings".
        EXPECT_TRUE(v.rows.size() >= 2 && (v.rows[0].checked || v.rows[1].checked)) << v.text;  // a radio list
        EXPECT_EQ(v.left + "/" + v.right, c.prompts) << c.keys;
        // The cases end at different depths, and M leaves from any of them, so no case needs its
        // own number of L keys.
        Keys("M");
    }
}

}  // namespace
