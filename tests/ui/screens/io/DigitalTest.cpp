/*
 * Runs key scripts over the relay, digital output and digital input screens, then compares what is
 * drawn with what the live program holds. A test prepares the program with PcWrites, opens a
 * screen, sends keys and reads Screen() and Live(). The screens keep the user's edits apart from
 * the live program until they are closed, so values are often read both before and after the
 * closing key.
 */
#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TUiStateDISetup.h"
#include "TUiStateDoRelaySetup.h"
#include "TUiStateIntIOSetup.h"

namespace {

using K = TUiStateDoRelaySetup;
class Digital : public TIoScreenFixture {};

const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }

TEST_F(Digital, SaveStoresEveryMarkAndMenuDropsThem) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutACRelayIntChanEn(0, 1)); });
    Open(new K(K::INT_RELAY));
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "AC Relays");
    EXPECT_EQ(v.left, "Save");
    ASSERT_NE(v.Row(1), nullptr);
    EXPECT_TRUE(v.Row(0)->checked);
    EXPECT_EQ(v.Row(1)->Text(0), "AC Relay 2");
    // Down to the second relay and toggle it; the first stays checked from the PC's write, so Save
    // must store both.
    Keys("D R");
    EXPECT_EQ(Live().GetACRelayIntChanEn(1), 0);  // nothing before Save
    Keys("L");
    EXPECT_EQ(Live().GetACRelayIntChanEn(0), 1);
    EXPECT_EQ(Live().GetACRelayIntChanEn(1), 1);
    EXPECT_FALSE(m_int.Refreshed());

    Open(new K(K::INT_DO));
    // Both outputs are toggled on, then Menu leaves the list, which drops the two marks instead of
    // storing them.
    Keys("R D R M");
    EXPECT_EQ(Live().GetDOIntChanEn(0), 0);
    EXPECT_EQ(Live().GetDOIntChanEn(1), 0);
}

TEST_F(Digital, ModuleListsFollowTheModel) {
    struct CaseT {
        u8 model;
        u32 outputs;
        u32 relays;
    };
    // Models 0 and 2 leave the same model byte in the module's record, so only the connected flag
    // separates them: a connected model 0 has one relay and no outputs, while no module at all
    // still lists four of each.
    for (const CaseT& c : {CaseT{0, 0, 1}, CaseT{1, 4, 4}, CaseT{2, 4, 4}}) {
        m_mod.Model(c.model);
        Open(new K(K::MOD_DO));
        EXPECT_EQ(Screen().Tags().size(), c.outputs) << int(c.model);
        Open(new K(K::MOD_RELAY));
        EXPECT_EQ(Screen().Tags().size(), c.relays) << int(c.model);
        Keys("L");  // an empty or one-row list saves too
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Locked at the start the rows are greyed; locked while the list is shown
// the toggle is taken back and Save leaves without storing.
TEST_F(Digital, TheLockIsTestedAtEveryKey) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutDOChanEn(2, 1)); });
    Lock();
    Open(new K(K::MOD_DO));
    TScreenView v = Screen();
    EXPECT_TRUE(v.EnabledTags().empty());
    EXPECT_TRUE(v.Row(2)->checked);
    EXPECT_EQ(v.right, "");
    const std::vector<u8> before = LiveImage();
    Keys("L");
    EXPECT_EQ(LiveImage(), before);

    // The password set by Lock stays in force; only the session flag changes, so the list opens
    // with live rows and is then locked underneath.
    TUiState::m_isSecurityUnlocked = 1;
    Open(new K(K::MOD_DO));
    TUiState::m_isSecurityUnlocked = 0;
    const size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    v = Screen();
    EXPECT_FALSE(v.Row(0)->checked);
    EXPECT_TRUE(v.EnabledTags().empty());
    Keys("L");
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(Digital, TriggerRowGreyedWhileTheInputIsOff) {
    Open(new TUiStateDISetup(TIoTwin::TWIN_INTERNAL));
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 926}));
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Digital Input 1");
    EXPECT_EQ(v.Row(0)->Text(1), "Disabled");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{0}));
    // Right opens the choice, Down moves from Disabled to Enable, Right confirms. Row 612 becomes
    // selectable at once, from the edited value and not from the stored one.
    Keys("R D R");  // Enable
    v = Screen();
    EXPECT_EQ(v.Row(0)->Text(1), "Enabled");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{0, 612}));
    EXPECT_EQ(Live().GetDIIntChanEn(0), 0);  // stored when the screen is left
    Keys("L L");
    EXPECT_EQ(Live().GetDIIntChanEn(0), 1);
    EXPECT_TRUE(m_int.Refreshed());
}

TEST_F(Digital, DisablingAnInputResetsTheThresholdAndMenuStoresAllAtOnce) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutDIIntChanEn(0, 1));
        ASSERT_TRUE(p.PutDIIntChanEn(1, 1));
    });
    Open(new TUiStateDISetup(TIoTwin::TWIN_INTERNAL));
    // The rows are 0, 1 and 926, so two Downs reach the threshold.
    Keys("Dx2 R D R");  // threshold External
    TScreenView v = Screen();
    ASSERT_NE(v.Row(926), nullptr);
    EXPECT_EQ(v.Row(926)->Text(1), "External");
    Keys("Ux2 R D R D R L");  // input 1: High to Low
    Keys("D R D R D R L");    // input 2: High to Low
    // Both input screens have been left by now, yet the threshold is still the old one: it is the
    // closing of the list that stores.
    EXPECT_EQ(Live().GetDIIntChanVolRef(), 0);
    Keys("M");
    EXPECT_EQ(Live().GetDIIntChanVolRef(), 1);
    EXPECT_EQ(Live().GetDIIntChanTrigType(0), 1);
    EXPECT_EQ(Live().GetDIIntChanTrigType(1), 1);

    Open(new TUiStateDISetup(TIoTwin::TWIN_INTERNAL));
    Keys("D R R U R L");  // input 2: Disable
    v = Screen();
    ASSERT_NE(v.Row(926), nullptr);
    // The threshold is one value for both inputs, so disabling input 2 puts it back to Internal
    // although input 1 stays enabled. The trigger type is kept per input, and only that of input 2
    // is reset.
    EXPECT_EQ(v.Row(926)->Text(1), "Internal");
    Keys("L");
    EXPECT_EQ(Live().GetDIIntChanEn(1), 0);
    EXPECT_EQ(Live().GetDIIntChanTrigType(1), 0);
    EXPECT_EQ(Live().GetDIIntChanTrigType(0), 1);
    EXPECT_EQ(Live().GetDIIntChanVolRef(), 0);
}

TEST_F(Digital, ModuleInputsAreFourWhateverTheModelAndTheLockIsTestedAtSelect) {
    for (u8 model : {0, 2}) {
        m_mod.Model(model);
        Open(new TUiStateDISetup(TIoTwin::TWIN_MODULE));
        EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 2, 3, 926})) << int(model);
    }
    Lock();
    const size_t beeps = Beeps();
    // The list was opened before the lock, so its rows were drawn as usable; Select has to test
    // the lock itself, beep and stay on the list.
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "Digital Inputs");
}

// The Internal I/O menu's rows open the lists.
TEST_F(Digital, TheInternalMenuOpensTheLists) {
    struct CaseT {
        const char* keys;
        const char* title;
    };
    // The key counts rely on the five rows of board model 1, which Arrange sets: two Downs from
    // the top reach the third row.
    for (const CaseT& c : {CaseT{"Dx2 R", "AC Relays"}, CaseT{"Dx3 R", "Digital Outputs"}, CaseT{"Dx4 R", "Digital Inputs"}}) {
        Open(new TUiStateIntIOSetup());
        Keys(c.keys);
        EXPECT_EQ(Screen().title, c.title) << c.keys;
    }
}

// A program the store refuses (a channel a PC wrote with source 9) stays as
// it was and the user is told, from the lists' Save and the input screen's
// close alike.
TEST_F(Digital, ARefusedStoreShowsSettingFailedAndKeepsTheProgram) {
    // PcWrites copies the image into the live program without a check, which is how source 9 gets
    // in. The refusal comes later, when a screen tries to store.
    PcWrites([](TPgmSettings& p) { LogChannel(p, 5, 9, PARAM_LEVEL); });
    const std::vector<u8> before = LiveImage();
    Open(new K(K::INT_RELAY));
    Keys("R L");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    Open(new TUiStateDISetup(TIoTwin::TWIN_INTERNAL));
    Keys("Dx2 R D R L");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    // One comparison covers both attempts, the relay list's and the input list's.
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
