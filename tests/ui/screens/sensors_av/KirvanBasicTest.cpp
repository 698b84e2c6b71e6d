/*
 * Walks the Basic Settings menu of port 1 with its submenus, lists and calculation wizard, and
 * checks when and in what form edits reach the live program. Accepted values gather in a copy that
 * MyPgm returns while the menu is open; leaving the menu stores them and publishes one change, or
 * none if nothing was edited. Tests therefore compare the live bytes and the change count before
 * and after the closing keys.
 */
#include "TAvFixture.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TUiStateKirvanBasic.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateMgr.h"

namespace {

class KirvanBasic : public TAvFixture {};

TEST_F(KirvanBasic, HeightInFeetIsShownEnteredAndStoredInInchesWhenTheMenuCloses) {
    PcWrites([](TPgmSettings& p) {
        p.PutUnitPref(PARAM_LEVEL, UM_FT);
        // The program keeps inches whatever unit is shown: 24 appears as 2.00 ft, and the 3.00 ft
        // typed below is stored as 36.
        p.PutKirvanUsonicHeight(0, 24.0f);
    });
    OpenEntry(0, 219);
    EXPECT_EQ(Screen().title, "Basic Settings");
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Ultrasonic Settings");
    EXPECT_EQ(v.Row(822)->Text(1), "2.00 ft");
    // Down to the height row, open its chooser, and take the first entry, which is the editor for
    // a typed value.
    Keys("D R R");
    v = Screen();
    EXPECT_EQ(v.title, "Sensor Height");
    EXPECT_EQ(v.headings.at(0), "Enter Sensor Height:");
    EXPECT_EQ(v.left + "/" + v.right, "Back/Next");
    EXPECT_EQ(Range().find(L"0.01"), 0u) << std::string(Range().begin(), Range().end());
    EXPECT_NE(Range().find(L"18.66"), std::wstring::npos);
    Keys("#0300 R");
    // Past the chooser, on the rebuilt submenu with the row kept.
    v = Screen();
    EXPECT_EQ(v.title, "Ultrasonic Settings");
    EXPECT_EQ(v.SelectedTag(), 822);
    EXPECT_EQ(v.Row(822)->Text(1), "3.00 ft");
    EXPECT_EQ(LiveF32(kKirvan + 50), 24.0f);  // not before the close
    EXPECT_EQ(Changes(), 0u);
    Keys("L L");
    EXPECT_EQ(LiveF32(kKirvan + 50), 36.0f);
    EXPECT_EQ(Changes(), 1u);
    EXPECT_EQ(TUiStateKirvanBasic::MyPgm(), nullptr);
}

TEST_F(KirvanBasic, LeavingUnchangedPublishesNothingAndMenuFromAnEditorStoresEarlierCommits) {
    OpenEntry(0, 219);
    Keys("R L L");
    EXPECT_EQ(Changes(), 0u);
    EXPECT_EQ(Screen().SelectedTag(), 219);

    Keys("R R D D R");  // Basic, Ultrasonic, Sediment
    TScreenView v = Screen();
    ASSERT_EQ(v.title, "Sediment") << v.text;
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/OK");
    // The 200 is typed but not accepted with R before Menu, so it is dropped and its field stays
    // 0, while the accepted sediment value is stored as the only change.
    Keys("#0500 R D R R #200 M");  // 5 in committed, the level calibration left by Menu
    EXPECT_EQ(LiveF32(kKirvan + 54), 5.0f);
    EXPECT_EQ(LiveF32(kKirvan + 58), 0.0f);
    EXPECT_EQ(Changes(), 1u);
}

TEST_F(KirvanBasic, SiteMultiplierEditorOffersTheFieldsRange) {
    OpenEntry(0, 219);
    Keys("D R D R R");
    ASSERT_EQ(Screen().title, "Site Multiplier");
    EXPECT_EQ(Range().find(L"-327.67"), 0u);
    // 32768 stands for 327.68, one step above the upper limit.
    Keys("<x2 #32768 R");
    EXPECT_FALSE(Error().empty());  // refused by the range: no putter reached
    EXPECT_EQ(Screen().title, "Site Multiplier");
    Keys("<x4 #32767 R");
    // Back on the chooser, which the editor came from.
    EXPECT_EQ(Screen().SelectedTag(), 833);
    Keys("L L L");
    // The multiplier is stored in hundredths, low byte first: 327.67 is 32767, or 0x7FFF.
    EXPECT_EQ(Live(kKirvan + 22, 2), (std::vector<u8>{0xFF, 0x7F}));
}

TEST_F(KirvanBasic, TheDuzPortFollowsTheModel) {
    PcWrites([](TPgmSettings& p) { p.PutKirvanSVSsource(0, 3); });
    OpenEntry(0, 219);
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{838, 372, 841}));  // source 3 on a two-port model
    Keys("L L");
    // Changed while the menu is closed, so that the next opening builds its rows from source 2.
    // Row 821, absent from the list for source 3, is then there.
    PcWrites([](TPgmSettings& p) { p.PutKirvanSVSsource(0, 2); });
    Keys("R D R D D R");
    v = Screen();
    ASSERT_EQ(v.title, "DUZ Port") << v.text;
    EXPECT_EQ(v.Tags(), (std::vector<long>{843, 844, 87}));
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/Select");
    for (const auto& r : v.rows) EXPECT_FALSE(r.checked) << r.tag;  // nothing preselected
    Keys("D D R");
    EXPECT_EQ(Screen().Row(821)->Text(1), "None");
    Keys("L L L");
    // The choice None is stored as 255, not as 0.
    EXPECT_EQ(Live(kKirvan + 48, 1), std::vector<u8>{255});
}

TEST_F(KirvanBasic, ListsCheckTheStoredChoiceOrNothing) {
    PcWrites([](TPgmSettings& p) {
        p.PutKirvanVelocityMethod(0, 1);
        p.PutKirvanDUZReversed(0, 1);
        p.PutKirvanUsonicType(0, 1);
    });
    OpenEntry(0, 219);
    struct {
        const char* keys;
        long checked;  // -1: none
    } const kLists[] = {{"R R", -1}, {"D R R", 840}, {"R D D D R", 214}};
    for (const auto& l : kLists) {
        Keys(l.keys);
        TScreenView v = Screen();
        // Stays -1 when no row is checked, which is what the first list must show although a 1 is
        // stored for each of the three settings.
        long checked = -1;
        for (const auto& r : v.rows)
            if (r.checked) checked = r.tag;
        EXPECT_EQ(checked, l.checked) << l.keys << "\n" << v.text;
        EXPECT_EQ(v.left + "/" + v.right, "Cancel/Select") << l.keys;
        Keys("L L");
        // The next key script starts from this menu, so the test stops here if the two L led
        // elsewhere.
        ASSERT_EQ(Screen().title, "Basic Settings");
    }
}

TEST_F(KirvanBasic, CalculateRowsOpenTheWizard) {
    OpenEntry(0, 219);
    // Same path as to the height editor, but one step down in the chooser, which takes the
    // calculation instead of the typed value.
    Keys("R D R D R");
    EXPECT_NE(dynamic_cast<TUiStateKirvanCalib*>(TUiStateMgr::State()), nullptr);
    EXPECT_EQ(Screen().title, "Setup Port 1 (Kir-Van)");
    Keys("R");
    EXPECT_EQ(Screen().title, "Calculate Sensor Height");
    EXPECT_NE(TUiStateKirvanBasic::MyPgm(), nullptr);  // the copy the wizard works on
}

}  // namespace
