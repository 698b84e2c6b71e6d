/*
 * Checks the menus above the I/O screens: which rows they show, which of them are greyed, and
 * where the keys lead. The rows depend on the board's model type, the module switch in
 * genSettingsG, the lock and the channels enabled in the live program. Tests change one of these,
 * sometimes under an open menu, and look at the tags again.
 */
#include "TAssertRecorder.h"
#include "TGenSettings.h"
#include "TIoScreenFixture.h"
#include "TIoScreens.h"
#include "TPgmFile.h"
#include "TSensorScreenEntries.h"
#include "TUiStateAoOutputs.h"
#include "TUiStateExtIOSetup.h"
#include "TUiStateIntIOSetup.h"
#include "TUiStateRT5404CalState.h"

namespace {

class Menus : public TIoScreenFixture {
protected:
    // The module switch lives in the global genSettingsG and not in the program that Arrange
    // restores, so it is cleared here to keep it from reaching the next test.
    void TearDown() override {
        (void)genSettingsG.PutRT54KEnFlgStat(0);
        TIoScreenFixture::TearDown();
    }
};

// Three internal outputs and the digital rows only on the full model.
TEST_F(Menus, RowsByModelType) {
    struct CaseT {
        u8 model;
        std::vector<long> intIo;
        std::vector<long> outputs;
    };
    const CaseT cases[] = {
        {0, {904, 523, 527}, {0, 1}},
        {1, {904, 523, 527, 529, 531}, {0, 1, 2}},
        {2, {904, 523, 527}, {0, 1}},
    };
    for (const CaseT& c : cases) {
        // This sets the board's own type in the manufacturing settings, unlike m_mod.Model, which
        // sets the module's. The module's three outputs therefore stay the same in each case.
        Model(c.model);
        Open(new TUiStateIntIOSetup());
        EXPECT_EQ(Screen().Tags(), c.intIo) << int(c.model);
        Keys("D R");
        EXPECT_EQ(Screen().Tags(), c.outputs) << int(c.model);
        Open(new TUiStateAoOutputs(TIoTwin::TWIN_MODULE));
        EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 2})) << int(c.model);
        Keys("M");
    }
}

TEST_F(Menus, TheModuleSwitchGreysItsRowsAndLeavingRefreshesTheModule) {
    Open(new TUiStateExtIOSetup());
    TScreenView v = Screen();
    EXPECT_EQ(v.Row(770)->Text(1), "Disabled");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{770}));
    Keys("R D R");
    // The switch is stored as soon as it is confirmed, while the refresh waits until the menu is
    // left.
    EXPECT_EQ(genSettingsG.GetRT54KEnFlgStat(), 1);
    v = Screen();
    EXPECT_EQ(v.Row(770)->Text(1), "Enabled");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{770, 525, 523, 527, 529, 531}));
    // Refreshed also clears the request it reports, so the true result after Left can only come
    // from leaving the menu.
    EXPECT_FALSE(m_mod.Refreshed());
    Keys("L");
    EXPECT_TRUE(m_mod.Refreshed());
}

// The lock is tested when the list is shown and again at Select.
TEST_F(Menus, ALockedModuleMenuAndOutputListOnlyBeep) {
    (void)genSettingsG.PutRT54KEnFlgStat(1);
    Open(new TUiStateExtIOSetup());
    // The menu is already open, so this tests the check at Select; the output list further down is
    // opened under the lock and shows no right key label.
    Lock();
    size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "External I/O");
    Keys("M");
    Open(new TUiStateAoOutputs(TIoTwin::TWIN_INTERNAL));
    EXPECT_EQ(Screen().right, "");
    beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "Analog Outputs");
}

TEST_F(Menus, SettingsMenuGreysCalibrationUntilTheOutputIsOnAndBackSkipsTheList) {
    Open(new TUiStateIntIOSetup());
    Keys("D R D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Analog Output 2");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{216, 219, 412}));
    // The output is enabled in the live program behind the open menu, whose calibration row 217 is
    // still greyed.
    PcWrites([](TPgmSettings& p) { p.PutAOIntChanEn(1, 1); });
    Keys("R L");  // into the wizard and back: the row is evaluated again
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{216, 217, 219, 412}));
    Keys("L");
    EXPECT_EQ(Screen().title, "Internal I/O");
}

TEST_F(Menus, RestoreDefaultsAskedYesStoresTheDefaultsAndRefreshes) {
    PcWrites([](TPgmSettings& p) {
        p.PutAOChanEn(1, 1);
        p.PutAOChanErrLoopVal(1, 4.5f);
        p.PutAOChanMeasuredLow(1, 4.1f);
    });
    Open(new TUiStateAoOutputs(TIoTwin::TWIN_MODULE));
    // Output 2 is enabled, so all four rows 216, 217, 219 and 412 can be selected and three Downs
    // reach 412.
    Keys("D R Dx3 R");
    EXPECT_EQ(Screen().left, "No");
    Keys("L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOChanEn(1), 1);
    // After No the cursor is still on the same row: the first Right asks again, the second answers
    // Yes.
    Keys("R R");
    const TPgmSettings* p = TPgmFile::GetPgm();
    EXPECT_EQ(p->GetAOChanEn(1), 0);
    EXPECT_EQ(p->GetAOChanErrLoopVal(1), 23.0f);
    // A value unequal to itself is NaN, so the restored default is "not measured" and not a
    // number.
    EXPECT_NE(p->GetAOChanMeasuredLow(1), p->GetAOChanMeasuredLow(1));
    EXPECT_TRUE(m_mod.Refreshed());
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{216, 219, 412}));
}

// The Calibration menu's rows and the module's calibration menu, built once.
TEST_F(Menus, CalibrationEntriesOpenTheWizardsAndTheModuleMenuKeepsItsRows) {
    TUiState* s = TSensorScreenEntries::Open(SENSOR_LOGGER, TSensorScreenEntries::ENTRY_IO_AO2);
    ASSERT_NE(s, nullptr);
    Open(s);
    EXPECT_EQ(Screen().title, "Analog Output 2");
    Keys("M");
    // No module channel on: an empty list whose Select only beeps.
    Open(TSensorScreenEntries::Open(SENSOR_IO_MODULE, TSensorScreenEntries::ENTRY_IO_MODULE));
    EXPECT_TRUE(Screen().Tags().empty());
    const size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    Keys("M");
    PcWrites([](TPgmSettings& p) {
        p.PutAOChanEn(0, 1);
        p.PutAIChanEn(1, 1);
    });
    Open(TSensorScreenEntries::Open(SENSOR_IO_MODULE, TSensorScreenEntries::ENTRY_IO_MODULE));
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{682, 683}));
    // A third channel is enabled while the menu is open. After a visit to the second row's screen
    // the list still has its two rows.
    PcWrites([](TPgmSettings& p) { p.PutAOChanEn(2, 1); });
    Keys("D R L");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{682, 683}));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
