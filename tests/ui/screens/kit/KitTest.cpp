/*
 * Checks the parts that settings menus share: the held copy of the program, the value editor, the
 * menu that stores on closing, and a few conversions. The first tests use TPgmCopyHolder alone.
 * The later ones build a small menu from kRows and kMenu, whose editors write through function
 * pointers into the menu's held copy; that copy reaches the live program only when the menu
 * closes.
 */
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSensorScreenFixture.h"
#include "TSettingsMenu.h"
#include "TUiStatePortSettings.h"
#include "TValueEditor.h"
#include "TGenSettings.h"

namespace {

class Kit : public TSensorScreenFixture {};

// A PC writes the program through file 23 while a menu holds its copy:
// closing the menu keeps what the PC wrote and adds only the user's edit.
TEST_F(Kit, TheHeldCopyStoresOnlyTheUsersChangesOntoTheLiveProgram) {
    // The copy is taken here, before the PC writes, so it knows nothing of the log channel or of
    // the second port's sediment. Store must bring over the first port's value alone.
    TPgmCopyHolder holder;
    ASSERT_TRUE(holder.Pgm()->PutUlvexSediment(0, 2.0f));
    PcWrites([](TPgmSettings& p) {
        TPgmSettings::LogChanStruct c{1, SENSOR_ULVEX, PARAM_LEVEL, 15, 15};
        ASSERT_TRUE(p.PutLogChanSetupInfo(0, c));
        ASSERT_TRUE(p.PutUlvexSediment(1, 4.0f));
    });
    ASSERT_TRUE(holder.Store());
    const TPgmSettings& live = *TPgmFile::GetPgm();
    EXPECT_EQ(live.GetUlvexSediment(0), 2.0f);
    EXPECT_EQ(live.GetUlvexSediment(1), 4.0f);
    TPgmSettings::LogChanStruct c{};
    EXPECT_TRUE(live.GetLogChanSetupInfo(0, c));  // no erase: the layout stays the PC's
    EXPECT_EQ(c.source, 1);
}

TEST_F(Kit, AnUnchangedHeldCopyStoresNothing) {
    TPgmCopyHolder holder;
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexSediment(1, 4.0f)); });
    const std::vector<u8> before = LiveImage();
    // A change is judged against the copy as it was taken, not against the live program, which the
    // PC has altered since. Store still returns true with nothing to do.
    EXPECT_FALSE(holder.IsChanged());
    EXPECT_TRUE(holder.Store());
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(Kit, TheFilterConversions) {
    // Odd sizes from 3 to 11 give (size - 1) / 2, for example 7 gives 3; other sizes give 0.
    const u32 sizes[][2] = {{0, 0}, {3, 1}, {5, 2}, {7, 3}, {9, 4}, {11, 5}, {4, 0}, {13, 0}};
    for (const auto& s : sizes) EXPECT_EQ(TUiStatePortSettings::GetFilterIndex(s[0]), s[1]) << s[0];
    // The even text numbers from 308 to 316 give the size as number - 305, so 312 gives 7; others
    // give 0.
    const u32 texts[][2] = {{308, 3}, {310, 5}, {312, 7}, {314, 9}, {316, 11}, {87, 0}, {309, 0}};
    for (const auto& t : texts) EXPECT_EQ(TUiStatePortSettings::GetMedianFilterIndex(t[0]), t[1]) << t[0];
    // Counts outside the range, here 0 and 6, fall back to 1.
    const u32 reads[][2] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 1}};
    for (const auto& r : reads) EXPECT_EQ(TUiStatePortSettings::GetNoOfMeasurement(r[0]), r[1]) << r[0];
}

// A menu holding a copy with one sediment row and its editor.
f32 GetSediment(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexSediment(port); }
bool PutSediment(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexSediment(port, v); }
bool Refuse(TPgmSettings&, SensorPortT, f32) { return false; }
f32 Zero(const TPgmSettings&, SensorPortT) { return 0.0f; }
f32 Twelve(const TPgmSettings&, SensorPortT) { return 12.0f; }
const TValueEditor::DefT kSediment = {223, 223, PARAM_LEVEL, 2, &GetSediment, &PutSediment, &Zero, &Twelve};
// Differs from kSediment only in its putter, which refuses every value.
const TValueEditor::DefT kRefused = {223, 223, PARAM_LEVEL, 2, &GetSediment, &Refuse, &Zero, &Twelve};
TString Title(TSettingsMenu&) { return TString(L"Held"); }
TString SedimentValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TString(m.Pgm().GetUlvexSediment(m.Port()), 2UL);
}
TUiState* OpenSediment(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    // The editor receives the menu's own holder, so a confirmed value shows in the menu's row
    // before anything is stored.
    return new TValueEditor(kSediment, m.Port(), m.Holder());
}
TUiState* OpenRefused(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return new TValueEditor(kRefused, m.Port(), m.Holder());
}
const TSettingsMenu::RowT kRows[] = {
    {223, TSettingsMenu::ITEM_LIST, nullptr, &SedimentValue, nullptr, nullptr, &OpenSediment, 0},
    {224, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenRefused, 0},
};
const TSettingsMenu::MenuT kMenu = {kRows, 2, &Title, 100, false, true, 0, nullptr};

TEST_F(Kit, TheEditorWritesTheHeldCopyAndTheMenuStoresItWhenItCloses) {
    Open(new TSettingsMenu(kMenu, SENSOR_PORT_1));
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.spin.back(), "in") << v.text;
    // The digits 0500 with two decimals make 5.00.
    Keys("#0500 R");
    v = Screen();
    EXPECT_EQ(v.title, "Held") << v.text;
    EXPECT_EQ(v.Row(223)->Text(1), "5.00");
    EXPECT_EQ(TPgmFile::GetPgm()->GetUlvexSediment(0), 0.0f);  // not before the close
    Keys("L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetUlvexSediment(0), 5.0f);
}

TEST_F(Kit, AnEditorConfirmedAfterTheLockClosedStoresNothing) {
    Open(new TSettingsMenu(kMenu, SENSOR_PORT_1));
    // The new value is typed but not yet confirmed when the lock closes, so the confirming key
    // itself has to test the lock.
    Keys("R #0500");
    ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
    TUiState::m_isSecurityUnlocked = 0;
    Keys("R");
    EXPECT_NE(Screen().title, "Held");
    Keys("L L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetUlvexSediment(0), 0.0f);
    (void)genSettingsG.PutUsrPwd(0);
}

TEST_F(Kit, ARefusedPutterShowsSettingFailed) {
    Open(new TSettingsMenu(kMenu, SENSOR_PORT_1));
    // Down to the second row, open its editor and confirm the value unchanged: the putter is
    // called even so, and its false brings up the message.
    Keys("D R R");
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Setting failed"), std::string::npos) << v.text;
    Keys("R");
    EXPECT_EQ(Screen().title, "Held");
}

}  // namespace
