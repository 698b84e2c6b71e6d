/*
 * Drives the Kir-Van rows of the tech support menu with key strings and checks both what the
 * screen shows and what reaches the live program. Each test opens a submenu through OpenSub, some
 * after PcWrites has put known values in place. Edits go through the editors or choice lists, and
 * stored results are read back by byte offset once the menus have been left.
 */
#include "TAvFixture.h"
#include "TPgmFile.h"
#include "TUiStateKirvanAdvance.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateMgr.h"

namespace {

class KirvanTech : public TAvFixture {
protected:
    // The title is English only; the row is there in every language.
    void OpenSub(long tag) {
        // The assertion here returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop before sending keys to the wrong screen.
        OpenEntry(0, 1169);
        EXPECT_EQ(Screen().title, "Tech Support Settings");
        ASSERT_NE(Screen().Row(tag), nullptr) << Screen().text;
        Select(tag);
    }
};

TEST_F(KirvanTech, SurchargeRowsShowTheirFormsAndTheTriggerCountTakesWholeNumbers) {
    PcWrites([](TPgmSettings& p) {
        p.PutKirVanSurchargeTrigCt(0, 5);
        p.PutKirVanSurchargeAutoCalEn(0, 1);
    });
    ASSERT_NO_FATAL_FAILURE(OpenSub(854));
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{856, 857, 858, 859, 860, 861, 1183, 862, 863, 864, 865}));
    EXPECT_EQ(v.Row(863)->Text(1), "05");
    EXPECT_EQ(v.Row(861)->Text(1), "Enable");
    EXPECT_EQ(v.Row(856)->Text(1), "50.00");
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/Select");
    Select(863);
    EXPECT_EQ(Range(), L"1 to 50") << std::string(Range().begin(), Range().end());
    // 51 is one above the limit, so the editor refuses it and stays open; the next keys overwrite
    // the entry in that same editor.
    Keys("< #51 R");
    EXPECT_TRUE(ShowsError(31));
    Keys("<x3 #12 R");
    v = Screen();
    EXPECT_EQ(v.SelectedTag(), 863);  // rebuilt, the row kept
    EXPECT_EQ(v.Row(863)->Text(1), "12");
    // Leaves the submenu and then the menu above it; the live byte is compared only after both.
    Keys("L L");
    EXPECT_EQ(Live(kKirvan + 71, 1), std::vector<u8>{12});
}

TEST_F(KirvanTech, MetricLevelsAreStoredInInchesRoundedToHundredths) {
    PcWrites([](TPgmSettings& p) { p.PutUnitPref(PARAM_LEVEL, UM_M); });
    ASSERT_NO_FATAL_FAILURE(OpenSub(854));
    Select(857);
    // The digits 0025 read as 0.25 m, and 0.25 / 0.0254 = 9.8425 in, which is stored as 9.84.
    Keys("<x2 #0025 R L L");
    EXPECT_FLOAT_EQ(LiveF32(kKirvan + 83), 9.84f);
}

TEST_F(KirvanTech, TheAutoRangeAndQualityPairsBoundEachOther) {
    PcWrites([](TPgmSettings& p) {
        p.PutKirVanSurchargeAutoMin(0, -4.0f);
        p.PutKirVanSurchargeAutoMax(0, 4.0f);
        p.PutKirVanPmr1Min(0, 2.0f);
        p.PutKirVanPmr1Max(0, 95.0f);
    });
    ASSERT_NO_FATAL_FAILURE(OpenSub(854));
    Select(864);
    // Row 864 is the minimum, so its upper bound is the stored maximum 4.00; row 865 in turn
    // starts at the stored minimum -4.00.
    EXPECT_NE(Range().find(L"4.00 in"), std::wstring::npos);
    Keys("L");
    Select(865);
    EXPECT_EQ(Range().find(L"-4.00"), 0u);
    Keys("L L");
    Select(855);
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{866, 867, 870, 871, 868, 869, 872, 873}));
    EXPECT_EQ(v.Row(868)->Text(1), "95.00");
    Select(866);
    EXPECT_EQ(Range(), L"1 to 95");
    Keys("L");
    Select(868);
    EXPECT_EQ(Range(), L"2 to 100");
}

TEST_F(KirvanTech, TheSurchargeLevelCalibrationIsEnteredOrCalculated) {
    ASSERT_NO_FATAL_FAILURE(OpenSub(854));
    Select(1183);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Srg Lvl Calibration");
    EXPECT_EQ(v.Tags(), (std::vector<long>{1182, 1180}));
    Keys("R");
    EXPECT_EQ(Screen().title, "Srg Lvl Calibration");
    Keys("#150 R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{1182, 1180}));  // back on its submenu
    Keys("L");
    EXPECT_EQ(Screen().Row(1183)->Text(1), "1.50 in");
    // Reopens the submenu and takes its second row, 1180, which starts the calibration wizard
    // instead of an editor. The menu's program copy must still exist while the wizard runs.
    Keys("R D R");
    EXPECT_NE(dynamic_cast<TUiStateKirvanCalib*>(TUiStateMgr::State()), nullptr);
    Keys("R");
    EXPECT_EQ(Screen().title, "Calculate Srg. Level Cal.");
    EXPECT_NE(TUiStateKirvanAdvance::MyPgm(), nullptr);
}

TEST_F(KirvanTech, AutoCalibrationChecksTheStoredFlag) {
    PcWrites([](TPgmSettings& p) { p.PutKirVanSurchargeAutoCalEn(0, 0); });
    ASSERT_NO_FATAL_FAILURE(OpenSub(854));
    Select(861);
    TScreenView v = Screen();
    ASSERT_EQ(v.Tags(), (std::vector<long>{1, 0}));
    // The tags are listed as 1, 0, so index 1 is the stored value 0; one step up selects Enable.
    EXPECT_TRUE(v.rows[1].checked);
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/Select");
    Keys("U R");
    EXPECT_EQ(Screen().Row(861)->Text(1), "Enable");
}

}  // namespace
