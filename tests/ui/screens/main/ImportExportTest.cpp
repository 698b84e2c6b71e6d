// Export / Import with the drive in a directory of the board: the screens
// publish, the test steps the drive operations as the USB-host object
// would, one step per UI tick.
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessFlags.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TKeyScript.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TUSBHostFileSys.h"
#include "TUiStateImportExport.h"
#include "TUiStateMgr.h"
#include "TUiTargets.h"

namespace fs = std::filesystem;

namespace {

// Walks the Export / Import screens against a drive simulated under the board's root directory.
// Arrange puts the drive in, so a test without one calls Pull first. The screens and fSysG meet
// only through shared state: keys start an operation, RunOperation steps it, and UI ticks let the
// screen follow. m_below holds the screen under the intro, to tell a Back to it from a Back to the
// main menu.
class ImportExport : public TKeyScript {
protected:
    void Arrange() override {
        ASSERT_TRUE(sramG.Init());
        isFirstTimeG = 0;
        TFileSystem::Reset();
        TFileSystem::Update();
        TFileSystem::InitStringTable(0);
        TFileTransfer::Init();
        ASSERT_TRUE(genSettingsG.PutTimeOffsetSecs(0));
        if (m_password != 0) {
            ASSERT_TRUE(genSettingsG.PutUsrPwd(m_password));
        }
        Insert();
    }
    // Open files and the live program are global and outlast the fixture, so both are put back
    // before the base class tears down.
    void TearDown() override {
        TFileSystem::ForceCloseFilesForModbusMaster();
        TPgmFile::GetPgm()->RestoreDefaults();
        TKeyScript::TearDown();
    }
    // The drive counts as present while this empty file exists. Its contents live in another
    // directory, so Pull leaves the exported slots in place.
    void Insert() { m_board.WriteFile("/dev/sda1", ""); }
    void Pull() { fs::remove(m_board.Root() + "/dev/sda1"); }
    // A slot is in use once its directory exists, even an empty one; tests create the directory
    // alone to mark a slot as used.
    std::string Slot(u32 n) const {
        return m_board.Root() + "/board/usb_drive/QM4820/Settings/Sett" + std::to_string(n);
    }
    // The intro over a screen of its own, then "Next" and one UI tick.
    void ToUsbMenu() {
        Open(TUiTargets::Create(TARGET_CLEAR_DATA));
        m_below = TUiStateMgr::State();
        Open(TUiTargets::Create(TARGET_IMPORT_EXPORT));
        Keys("R ~");
        ASSERT_EQ(Screen().Tags(), (std::vector<long>{771, 772, 773}));
    }
    // One step of the operation per UI tick until it ends.
    void RunOperation(u32 (TUSBHostFileSys::*op)(), u32 running, std::vector<std::wstring>* names = nullptr) {
        // The limit turns an operation that never ends into a failure instead of a hang.
        for (int i = 0; i < 100000; ++i) {
            const u32 status = (fSysG.*op)();
            // Clearing before the tick leaves just the texts drawn in that tick for the name check
            // below.
            m_rec.Clear();
            UiTicks(1);
            // The return comes after the tick, so the screen has already seen the final status and
            // the caller finds the result screen.
            if (status != running) return;
            // While the operation runs, the top screen must still be the progress window; a null
            // cast means it was left too early.
            auto* w = dynamic_cast<TProgressWin*>(TUiStateMgr::State()->Window());
            ASSERT_NE(w, nullptr);
            EXPECT_LE(w->ProgressPos(), 100);
            if (names != nullptr) {
                for (const auto& call : m_rec.Texts()) {
                    // A name redrawn on many ticks is kept once: A, A, B gives A, B. One that came
                    // back after another would be added again, so a wrong order shows up.
                    if (!call.text.empty() && (names->empty() || names->back() != call.text)) {
                        for (const wchar_t* n : {L"Data Log", L"Manufacture Settings", L"General Settings",
                                                 L"File Log", L"Program Settings", L"Alarm Log", L"Event Log"}) {
                            if (call.text == n) names->push_back(n);
                        }
                    }
                }
            }
        }
        FAIL() << "the operation does not end";
    }
    bool Shows(const std::string& text) const { return Screen().text.find(text) != std::string::npos; }
    bool Drawn(const std::wstring& text) const { return m_rec.FindText(text) != nullptr; }

    u16 m_password = 0;
    TUiState* m_below = nullptr;
};

class ImportExportLocked : public ImportExport {
protected:
    void SetUp() override {
        m_password = 1234;
        ImportExport::SetUp();
    }
};

TEST_F(ImportExport, NoDriveGivesTheNoticeAfterOneTick) {
    Pull();
    Open(TUiTargets::Create(TARGET_IMPORT_EXPORT));
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Export / Import");
    EXPECT_EQ(v.left, "Cancel");
    EXPECT_EQ(v.right, "Next");
    // The first key only starts the detection, and "Next" disappears meanwhile; the result needs a
    // tick.
    Keys("R");
    EXPECT_EQ(Screen().left, "Cancel");
    EXPECT_EQ(Screen().right, "");
    Keys("~");
    v = Screen();
    EXPECT_EQ(v.kind, "summary-window");
    EXPECT_TRUE(Shows("USB Detection Failed"));
    EXPECT_TRUE(Shows("USB flash drive not detected."));
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "");
    // Back by three without a password: past the intro to the main menu.
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

TEST_F(ImportExport, BackInTheUsbMenuGoesToTheMainMenuWithoutAPassword) {
    ToUsbMenu();
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

// Under the password, Back returns to the screen beneath the intro, not to the main menu, and row
// 773 is greyed because an import would change settings.
TEST_F(ImportExportLocked, BackInTheUsbMenuGoesBelowTheIntroAndImportIsGreyed) {
    ToUsbMenu();
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{771, 772}));
    Keys("L");
    EXPECT_EQ(TUiStateMgr::State(), m_below);
}

TEST_F(ImportExport, ASettingsExportToAUsedSlotAsksFirstAndToAFreeSlotStartsAtOnce) {
    fs::create_directories(Slot(3));
    ToUsbMenu();
    // The pointer is kept to prove that OK returns to this same menu object and not to a new one.
    TUiState* menu = TUiStateMgr::State();
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Export Settings");
    ASSERT_EQ(v.rows.size(), 10u);
    EXPECT_EQ(v.rows[0].Text(0), "Settings 1");
    EXPECT_EQ(v.rows[0].Text(1), "Free");
    EXPECT_EQ(v.rows[2].Text(1), "Used");
    EXPECT_TRUE(v.rows[0].checked);
    // The index is the slot number minus one, and 1 marks a slot in use.
    EXPECT_EQ(TUiStateImportExport::m_freeSlotArray[2], 1u);
    // Slot 1 is free: the export starts.
    Keys("R");
    EXPECT_EQ(Screen().title, "Export Settings");
    EXPECT_NE(dynamic_cast<TProgressWin*>(TUiStateMgr::State()->Window()), nullptr);
    RunOperation(&TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING);
    EXPECT_TRUE(fs::exists(Slot(1) + "/GenSett.bin"));
    v = Screen();
    EXPECT_EQ(v.title, "Export");
    EXPECT_TRUE(Shows("Export Success"));
    EXPECT_EQ(v.right, "OK");
    Keys("R");
    EXPECT_EQ(TUiStateMgr::State(), menu);
    // Slot 3 is used: asked first; No goes back to the list.
    EXPECT_EQ(Screen().SelectedTag(), 772);
    // The menu still stands on the settings export, so R reopens the list and two downs reach slot
    // 3.
    Keys("R Dx2 R");
    EXPECT_TRUE(Shows("Settings file exist"));
    Keys("L");
    EXPECT_EQ(Screen().title, "Export Settings");
    // The list kept slot 3 selected after "No", so R alone asks again.
    Keys("R");
    EXPECT_EQ(Screen().left, "No");
    Keys("R");
    RunOperation(&TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING);
    EXPECT_TRUE(fs::exists(Slot(3) + "/GenSett.bin"));
    EXPECT_TRUE(Shows("Export Success"));
    Keys("R");
    EXPECT_EQ(TUiStateMgr::State(), menu);
}

TEST_F(ImportExport, ADataExportNamesItsFilesInOrderThenTheTimeAndSize) {
    ToUsbMenu();
    TUiState* menu = TUiStateMgr::State();
    Keys("R");
    EXPECT_EQ(Screen().title, "Export Data");
    const size_t beeps = Beeps();
    // The Menu key is refused during an export: it beeps and the operation goes on.
    Keys("M");
    EXPECT_EQ(Beeps(), beeps + 1);
    // The first step starts the clock; the rest end 4507 s later.
    ASSERT_EQ(fSysG.ExportData(), TUSBHostFileSys::ST_EXP_RUNNING);
    // The clock stays frozen at this value, so the elapsed time does not depend on the number of
    // steps: 4507 s is 3600 + 15 * 60 + 7, shown as 1:15:07.
    TSysClock::Freeze(kClock + 4507);
    std::vector<std::wstring> names;
    RunOperation(&TUSBHostFileSys::ExportData, TUSBHostFileSys::ST_EXP_RUNNING, &names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Data Log", L"Manufacture Settings", L"General Settings",
                                                 L"File Log", L"Program Settings", L"Alarm Log", L"Event Log"}));
    const TScreenView v = Screen();
    EXPECT_TRUE(Shows("Export Success"));
    EXPECT_TRUE(Shows("1:15:07"));
    EXPECT_TRUE(Shows("KB"));
    Keys("R");
    EXPECT_EQ(TUiStateMgr::State(), menu);
}

TEST_F(ImportExport, ImportWithoutSlotsShowsTheNoSettingsNotice) {
    ToUsbMenu();
    TUiState* menu = TUiStateMgr::State();
    Keys("Dx2 R");
    EXPECT_EQ(Screen().title, "Import");
    EXPECT_TRUE(Shows("There are no settings available"));
    Keys("R");
    EXPECT_EQ(TUiStateMgr::State(), menu);
    // Another drive with one slot lists only it.
    fs::create_directories(Slot(4));
    // The slots are looked up again each time the import row is chosen, so the new directory
    // appears without leaving the menu. The tag is the slot number, not the row position.
    Keys("R");
    EXPECT_EQ(Screen().Tags(), std::vector<long>{4});
}

TEST_F(ImportExport, APulledDriveOnASlotListShowsDisconnectedAndGoesBackThree) {
    fs::create_directories(Slot(2));
    ToUsbMenu();
    Keys("Dx2 R");
    EXPECT_EQ(Screen().title, "Import Settings");
    Pull();
    // The list notices the missing drive on the next tick, without a key.
    Keys("~");
    EXPECT_TRUE(Shows("USB Drive Disconnected"));
    Keys("R");
    // The detection again: it finds no drive.
    EXPECT_EQ(Screen().title, "Export / Import");
    Keys("~");
    EXPECT_TRUE(Shows("USB Detection Failed"));
}

TEST_F(ImportExport, SettingsOfAnotherModelEndWithTheMismatch) {
    // Slot 2 is filled by stepping the export directly, with no screen involved, so that a
    // complete set of files exists to be altered.
    fSysG.SetExportSettName("/Sett2");
    while (fSysG.ExportSettings() == TUSBHostFileSys::ST_EXP_RUNNING) {
    }
    std::string mfg = m_board.ReadFile("/board/usb_drive/QM4820/Settings/Sett2/MfrSett.bin");
    ASSERT_GT(mfg.size(), 24u);
    // Byte 24 holds the model type; one more than the unit's own value differs from it whatever
    // that value is.
    mfg[24] = static_cast<char>(mfgSettingsG.GetModelType() + 1);
    m_board.WriteFile("/board/usb_drive/QM4820/Settings/Sett2/MfrSett.bin", mfg);
    ToUsbMenu();
    TUiState* menu = TUiStateMgr::State();
    Keys("Dx2 R");
    EXPECT_EQ(Screen().Tags(), std::vector<long>{2});
    Keys("R");
    EXPECT_EQ(Screen().title, "Export / Import");
    EXPECT_TRUE(Shows("Import"));
    Keys("R");
    EXPECT_EQ(Screen().title, "Import");
    RunOperation(&TUSBHostFileSys::ImportSettings, TUSBHostFileSys::ST_IMP_RUNNING);
    EXPECT_TRUE(Shows("Import Failed"));
    // The reason is looked for among the drawn texts, so the record is emptied and the window
    // redrawn: a match then belongs to the screen now shown.
    m_rec.Clear();
    TUiStateMgr::State()->Window()->Invalidate();
    Settle();
    EXPECT_TRUE(Drawn(L"Device Model Type Mismatch"));
    Keys("R");
    EXPECT_EQ(TUiStateMgr::State(), menu);
}

TEST_F(ImportExport, ADrivePulledDuringAnImportDropsBackToTheMenu) {
    fs::create_directories(Slot(1));
    ToUsbMenu();
    TUiState* menu = TUiStateMgr::State();
    // The three R keys choose the import row, slot 1 and the confirmation. No import step is run,
    // so the operation is still pending when the drive goes.
    Keys("Dx2 R R R");
    Pull();
    Keys("~");
    EXPECT_EQ(TUiStateMgr::State(), menu);
    // Leaving takes two ticks: the first drops the progress screen, the second lets the menu see
    // the missing drive and show the notice.
    Keys("~");
    EXPECT_TRUE(Shows("USB Drive Disconnected"));
}

// Below one hour the text is mm:ss; from 3600 s on it is h:mm:ss with the hours unpadded. 65535,
// the largest 16-bit value, is 18 * 3600 + 12 * 60 + 15.
TEST(ImportExportTexts, ElapsedTimeAndSize) {
    const struct {
        u32 seconds;
        const wchar_t* shown;
    } times[] = {{0, L"00:00"}, {59, L"00:59"}, {3599, L"59:59"}, {3600, L"1:00:00"}, {4507, L"1:15:07"},
                 {65535, L"18:12:15"}};
    for (const auto& t : times) {
        EXPECT_EQ(static_cast<const std::wstring&>(TUiStateImportExport::ElapsedText(t.seconds)), t.shown) << t.seconds;
    }
}

}  // namespace
