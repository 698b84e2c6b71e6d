/*
 * Drives the password screens with key scripts and checks them from three sides: the screen shown,
 * the stored settings and the lock state. Security starts without a password, while Locked stores
 * 1234 before the test body runs. The lock state and unlock time are static members of TUiState,
 * so tests set them directly or reach them through the prompt. TCountedTarget stands behind the
 * prompt in the last test, where its counters show whether the prompt opened it and that it was
 * deleted once.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TGenSettings.h"
#include "TNvDriver.h"
#include "TSramDriver.h"
#include "TTimer.h"
#include "TTitleBar.h"
#include "TKeyScript.h"
#include "TUiStateMgr.h"
#include "TUiStateSecurity.h"
#include "ZpkSignals.h"

namespace {

// A guarded screen that counts how often it opens and goes.
class TCountedTarget : public TUiState {
public:
    TCountedTarget() : TUiState(new TBaseWin(CURSOR_REPEAT_NONE)) {
        Window()->TitleBar()->Title(TString(L"Target"));
        Window()->PromptBar()->PromptLeft(TString(L"Back"));
    }
    // Counting in the destructor catches a target that leaks (0) as well as one deleted twice (2).
    ~TCountedTarget() override { ++m_deleted; }
    void DataAcquire() override { ++m_opened; }
    TUiState* LeftSoftkeyButton() override { return HomeState(HomeLevel()); }
    // Static, so that the counts can still be read after the target itself is gone.
    static int m_opened, m_deleted;
};
int TCountedTarget::m_opened = 0;
int TCountedTarget::m_deleted = 0;

// A zero m_password means no password: Arrange then stores nothing and the test starts with
// security disabled.
class Security : public TKeyScript {
protected:
    void Arrange() override {
        // NV item 2 is kept in the battery-backed memory.
        ASSERT_TRUE(sramG.Init());
        if (m_password != 0) {
            ASSERT_TRUE(genSettingsG.PutUsrPwd(m_password));
        }
    }
    // Reads the stored password word past the getter, low byte first: D2 04 gives 0x04D2, which is
    // 1234. A failed read fails the test but the method still returns a value.
    u16 StoredWord414() {
        u8 b[2] = {};
        EXPECT_TRUE(genSettingsG.ReadFile(SLAVE_PORT_RS485, 414, 2, b));
        return static_cast<u16>(b[0] | (b[1] << 8));
    }
    void OpenSecurityMenu() { Open(new TUiStateSecurity()); }
    u16 m_password = 0;
};

class Locked : public Security {
protected:
    void SetUp() override {
        // Must come before the base SetUp, because Arrange reads m_password to decide whether to
        // store a password.
        m_password = 1234;
        Security::SetUp();
    }
};

// The first R opens the choice with the current entry checked, and U R picks the other one, which
// asks for the number twice. Row 782 is enabled only once a password exists. Storing a password
// must not unlock anything by itself.
TEST_F(Security, SwitchingOnStoresTheNumberEnteredTwiceAndKeepsTheLockAsItWas) {
    OpenSecurityMenu();
    EXPECT_EQ(Screen().Row(78)->Text(1), "Disabled");
    EXPECT_FALSE(Screen().Row(782)->enabled);
    Keys("R");
    TScreenView v = Screen();
    EXPECT_TRUE(v.Row(0)->checked);
    Keys("U R");
    v = Screen();
    EXPECT_EQ(v.headings.at(0), "Enter the new Password");
    EXPECT_EQ(v.left, "Cancel");
    EXPECT_EQ(v.right, "OK");
    Keys("#1234 R");
    EXPECT_EQ(Screen().headings.at(0), "Confirm the new Password");
    Keys("#1234 R");
    v = Screen();
    EXPECT_EQ(v.title, "Security");
    EXPECT_EQ(v.Row(78)->Text(1), "Enabled");
    EXPECT_TRUE(v.Row(782)->enabled);
    EXPECT_EQ(genSettingsG.GetUsrPwd(), 1234);
    EXPECT_EQ(StoredWord414(), 0x04D2);
    EXPECT_FALSE(TUiState::IsSecurityUnlocked());
}

// The second number differs in its last digit only. The getter must still give 0, so the first
// number may not be stored before the second one matches.
TEST_F(Security, TwoDifferentNumbersStoreNothing) {
    OpenSecurityMenu();
    Keys("R U R #1234 R #1235 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.kind, "summary-window");
    EXPECT_EQ(v.headings.at(0), "\xE2\x98\x81 Password Mismatch");
    EXPECT_EQ(v.left, "Back");
    Keys("L");
    EXPECT_EQ(Screen().Row(78)->Text(1), "Disabled");
    EXPECT_EQ(genSettingsG.GetUsrPwd(), 0);
}

TEST_F(Locked, TheServiceCodeSwitchesTheLockOffButDoesNotChangeThePassword) {
    ASSERT_TRUE(TUiStateSecurity::PutServiceOverrideCode(2468));
    OpenSecurityMenu();
    // Change Password: the service code is refused.
    Keys("D R #2468 R");
    EXPECT_EQ(Screen().headings.at(0), "\xE2\x98\x81 Password Mismatch");
    // One L leaves the mismatch notice and the other the prompt behind it.
    Keys("L L");
    EXPECT_EQ(Screen().title, "Security");
    // Switching off takes it.
    Keys("U R D R");
    EXPECT_EQ(Screen().headings.at(0), "Enter the current password");
    Keys("#2468 R");
    EXPECT_EQ(Screen().Row(78)->Text(1), "Disabled");
    // Switching off is stored as the number 0, the same value that means no password.
    EXPECT_EQ(StoredWord414(), 0);
}

TEST_F(Locked, TheServiceCodeOfNvItemTwoOrTheProductsOwn) {
    EXPECT_EQ(TUiStateSecurity::ServiceOverrideCode(), TUiStateSecurity::kDefaultServiceCode);
    ASSERT_TRUE(TUiStateSecurity::PutServiceOverrideCode(9999));
    EXPECT_EQ(TUiStateSecurity::ServiceOverrideCode(), 9999);
    // A code without its complement is no code.
    const u8 damaged[4] = {0x0F, 0x27, 0x00, 0x00};
    ASSERT_TRUE(nvG.SetMemoryKey(TNvDriver::NV_ITEM_2, damaged, 4));
    EXPECT_EQ(TUiStateSecurity::ServiceOverrideCode(), TUiStateSecurity::kDefaultServiceCode);
    // 9999 is the largest code of four digits, so 10000 is refused.
    EXPECT_FALSE(TUiStateSecurity::PutServiceOverrideCode(10000));
}

TEST_F(Locked, ChangingThePasswordKeepsTheLockState) {
    TUiState::m_isSecurityUnlocked = 1;
    // The unlock time must be fresh along with the flag, since an unlock older than five minutes
    // counts as locked.
    TUiState::m_securityUnlockTime = sysTimeG.load();
    OpenSecurityMenu();
    Keys("D R #1234 R #4321 R #4321 R");
    EXPECT_EQ(Screen().title, "Security");
    // 4321 is 0x10E1, so the new number has replaced 1234.
    EXPECT_EQ(StoredWord414(), 0x10E1);
    EXPECT_TRUE(TUiState::IsSecurityUnlocked());
}

TEST_F(Locked, SkipOpensTheTargetReadOnlyAndBackReturnsToTheMenu) {
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.left, "Skip");
    EXPECT_EQ(v.right, "OK");
    EXPECT_EQ(v.headings, (std::vector<std::string>{"Enter the current password", "to edit device settings."}));
    Keys("L");
    EXPECT_EQ(Screen().title, "Programming");
    EXPECT_FALSE(TUiState::IsSecurityUnlocked());
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

TEST_F(Locked, WrongNumberRetryKeepsItThenTheRightOneUnlocks) {
    // Seven steps right select icon 7, which the end of the test expects to find selected again
    // after leaving the opened screen.
    Keys(">x7 R #1111 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.headings.at(0), "\xE2\x98\x81 Password Mismatch");
    EXPECT_EQ(v.left, "Skip");
    EXPECT_EQ(v.right, "Retry");
    // Menu and Status only beep on the notice and on the prompt.
    const size_t beeps = Beeps();
    Keys("M S");
    EXPECT_EQ(Beeps(), beeps + 2);
    Keys("R");
    EXPECT_EQ(Screen().spin, (std::vector<std::string>{"1", "1", "1", "[1]"}));
    Keys("M S");
    EXPECT_EQ(Beeps(), beeps + 4);
    // The cursor was left on the fourth digit, so three steps left bring it to the first before
    // the new number is entered.
    Keys("<x3 #1234 R");
    v = Screen();
    EXPECT_EQ(v.headings.at(0), "\xE2\x98\x82 Security Unlocked");
    EXPECT_EQ(v.left, "");
    EXPECT_TRUE(TUiState::IsSecurityUnlocked());
    Keys("R");
    EXPECT_EQ(Screen().title, "General Settings");
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
    EXPECT_EQ(Screen().SelectedIcon(), 7);
}

TEST_F(Locked, TheLockClosesFiveMinutesAfterTheLastKey) {
    // Unlocks, opens the target and goes back to the menu; the final L is the key from which the
    // five minutes run.
    Keys("R #1234 R R L");
    ASSERT_TRUE(TUiState::IsSecurityUnlocked());
    Keys("+299999ms ~");
    EXPECT_TRUE(TUiState::IsSecurityUnlocked());
    // The waits add up to 300001 ms, just past the limit of 5 x 60000 = 300000 ms, while the first
    // wait stayed 1 ms short of it.
    Keys("+2ms ~");
    EXPECT_FALSE(TUiState::IsSecurityUnlocked());
}

// The unlock prompt as the harness draws it, for the board check to compare
// with the board's picture of the same taps (ZPK_FRAME_OUT names the file;
// the taps go beside it).
TEST_F(Locked, TheUnlockPromptFrame) {
    Keys("R");
    ASSERT_EQ(Screen().right, "OK");
    const char* out = std::getenv("ZPK_FRAME_OUT");
    // Without the variable the test ends here, having checked only that the prompt is up.
    if (out == nullptr) return;
    std::error_code ec;
    // The error_code form does not throw, so a failed copy is reported by the expectation below
    // with its message.
    std::filesystem::copy_file(m_board.Root() + "/board/lcd.fb", out, std::filesystem::copy_options::overwrite_existing,
                               ec);
    EXPECT_FALSE(ec) << ec.message();
    std::ofstream taps(std::string(out) + ".taps");
    for (const std::string& t : Taps()) taps << t << "\n";
}

// Every way out of the prompt opens the target once or deletes it once.
TEST_F(Locked, TheTargetIsOpenedOrDeletedOnceOnEveryWayOut) {
    const struct {
        const char* keys;
        int opened;
    } kCases[] = {
        {"L", 1},                 // Skip on the prompt
        {"#1111 R L", 1},         // Skip on the mismatch notice
        {"#1234 R R", 1},         // unlocked
        {"#1234 R M", 0},         // Menu on the unlocked notice
        {"#1111 R R <x3 #1234 R S", 0},
    };
    for (const auto& c : kCases) {
        // Some rows unlock, so the lock is closed again to give each row the same start.
        TUiState::m_isSecurityUnlocked = 0;
        TCountedTarget::m_opened = TCountedTarget::m_deleted = 0;
        Open(TUiStateSecurity::UnlockScreen(new TCountedTarget()));
        Keys(c.keys);
        EXPECT_EQ(TCountedTarget::m_opened, c.opened) << c.keys;
        // Where the target was opened, this key leaves it and so deletes it; where it was never
        // opened, the count must stay at 1.
        Keys("M");
        EXPECT_EQ(TCountedTarget::m_deleted, 1) << c.keys;
        EXPECT_EQ(TUiStateSecurity::m_wizardHomePtr, nullptr) << c.keys;
    }
    // The program stopping under the prompt.
    TCountedTarget::m_deleted = 0;
    // The prompt owns the unopened target, so stopping must delete it although no key was pressed.
    Open(TUiStateSecurity::UnlockScreen(new TCountedTarget()));
    Publish(REBOOT_SIG, 0);
    EXPECT_EQ(TCountedTarget::m_deleted, 1);
}

}  // namespace
