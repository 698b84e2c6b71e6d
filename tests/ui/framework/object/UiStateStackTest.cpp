// The screen-state stack: every transition as the log of the operations it
// calls, on recording states.
#include "TGenSettings.h"
#include "TPgmSettings.h"
#include "TUiHarness.h"
#include "TUiStateMgr.h"

namespace {

using Log = std::vector<std::string>;

// The recording states and the home screens all write to one log, so a test sees the exact order
// of calls across states. A test pushes states by real key presses, clears the log, sets what a
// state answers to a key, presses it and compares the log. The answer decides the transition: a
// state on the stack is popped to, a new one is pushed, and the current one stays.
class UiStateStack : public TUiHarness {
public:
    void SetUp() override {
        TUiHarness::SetUp();
        // After the base SetUp, which wires its own home screens, and before Start, which asks for
        // the main menu. In another order the menu would not be a recording state.
        homeScreensLinkG.Wire(&m_home);
        Start();
    }
    // Pushes a recording state through the current one's right key.
    TRecState* Push(const std::string& name) {
        TRecState* s = new TRecState(name, m_log);
        Current()->m_onRight = [s] { return s; };
        Current()->Window()->PromptBar()->PromptRight(TString(L"Open"));
        Tap(TKbPollDriver::KB_RIGHT_SOFT);
        Current()->m_onRight = nullptr;
        EXPECT_EQ(TUiStateMgr::State(), s);
        return s;
    }
    // The cast is unchecked. It holds because the home screens and everything the tests push are
    // TRecState.
    TRecState* Current() const { return static_cast<TRecState*>(TUiStateMgr::State()); }
    // Menu, A, B, C with C current; the log starts empty.
    void Stack() {
        m_a = Push("A");
        m_b = Push("B");
        m_c = Push("C");
        // Drops the lines the pushes wrote, such as "A:Acquire", so that a test's expected log
        // begins with its own key.
        m_log.clear();
    }
    // The left key of C runs f (its answer is C's answer).
    void LeftOnC(std::function<TUiState*()> f) {
        // Needs C on top, since the tap goes to the current state.
        m_c->m_onLeft = std::move(f);
        m_c->Window()->PromptBar()->PromptLeft(TString(L"Back"));
        Tap(TKbPollDriver::KB_LEFT_SOFT);
    }

    Log m_log;
    // Declared after m_log, because it takes a reference to it when it is built.
    TRecHomeScreens m_home{m_log};
    // These do not own the states. A pop deletes them, so after it the pointers are stale until
    // the next push sets them.
    TRecState* m_a = nullptr;
    TRecState* m_b = nullptr;
    TRecState* m_c = nullptr;
};

TEST_F(UiStateStack, StartPushesTheMainMenuAndEveryKeyEndsInOneTransition) {
    EXPECT_EQ(m_log, (Log{"menu:Acquire"}));
    EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    // Levels count from the top: the menu is at 0 while alone and at 1 once A lies over it.
    EXPECT_EQ(TUiStateMgr::FindStateLevel(m_home.m_menu), 0);
    m_a = Push("A");
    EXPECT_EQ(TUiStateMgr::FindStateLevel(m_home.m_menu), 1);
    EXPECT_EQ(TUiStateMgr::FindStateLevel(nullptr), TUiStateMgr::kNotOnStack);
    // The hidden menu window lost the focus; the shown one has it.
    EXPECT_FALSE(m_home.m_menu->Window()->IsVisible());
    EXPECT_TRUE(m_a->Window()->IsVisible());
}

TEST_F(UiStateStack, TransitionsAsCallLogs) {
    struct Case {
        const char* name;
        std::function<TUiState*(UiStateStack&, TUiState*& x)> left;
        Log expected;
    };
    const Case cases[] = {
        {"AddState then HomeState(2)",
         [](UiStateStack& t, TUiState*& x) {
             x = new TRecState("X", t.m_log);
             TUiStateMgr::AddState(x);
             // Two levels down from C is A. The pop goes one state at a time, so B is reacquired
             // before it is cancelled, and the waiting X is acquired only when A is back.
             return t.m_c->HomeState(2);
         },
         {"C:Left", "C:Cancel", "C:Delete", "B:Reacquire", "B:Cancel", "B:Delete", "A:Reacquire", "X:Acquire"}},
        {"AddState then a new state",
         [](UiStateStack& t, TUiState*& x) {
             x = new TRecState("X", t.m_log);
             TUiStateMgr::AddState(x);
             // The returned state wins over the waiting one: Y is pushed, and X is deleted without
             // having been acquired.
             return new TRecState("Y", t.m_log);
         },
         {"C:Left", "Y:Acquire", "X:Delete"}},
        {"auto-commit back: only the first state left commits",
         [](UiStateStack& t, TUiState*&) {
             // The commit counts for one state only: C commits, and B, left in the same pop, is
             // cancelled as usual.
             TUiStateMgr::AutoCommit();
             return t.m_a;
         },
         {"C:Left", "C:Commit", "C:Delete", "B:Reacquire", "B:Cancel", "B:Delete", "A:Reacquire"}},
        {"a commit that adds a state stops the pop",
         [](UiStateStack& t, TUiState*&) {
             // Z is added while C commits. The log then has no "C:Delete" and nothing from B, so C
             // stays on the stack under Z.
             t.m_c->m_onCommit = [&t] { TUiStateMgr::AddState(new TRecState("Z", t.m_log)); };
             TUiStateMgr::AutoCommit();
             return t.m_a;
         },
         {"C:Left", "C:Commit", "Z:Acquire"}},
        {"staying deletes a pending state",
         [](UiStateStack& t, TUiState*& x) {
             x = new TRecState("X", t.m_log);
             TUiStateMgr::AddState(x);
             return t.m_c;
         },
         {"C:Left", "X:Delete"}},
    };
    for (const Case& c : cases) {
        // The cases leave different stacks behind. The lines this tap logs are cleared by Stack.
        Tap(TKbPollDriver::KB_MENU);  // back to the main menu
        ASSERT_EQ(TUiStateMgr::State(), m_home.m_menu);
        Stack();
        TUiState* x = nullptr;
        // The lambda refers to this round's c and x; the tap inside LeftOnC runs it while both
        // exist.
        LeftOnC([this, &c, &x] { return c.left(*this, x); });
        EXPECT_EQ(m_log, c.expected) << c.name;
    }
}

TEST_F(UiStateStack, HomeStateStopsAtAStateThatMayNotBeLeft) {
    Stack();
    struct Case {
        // Steps down from C: 3 reaches the menu, 9 stops there as the bottom, 0 and -2 stay on C.
        // With B barred, 3 steps get only as far as B.
        short n;
        TUiState* noHome;
        TUiState* expected;
    } cases[] = {
        {3, nullptr, m_home.m_menu}, {9, nullptr, m_home.m_menu}, {0, nullptr, m_c}, {-2, nullptr, m_c},
        {3, m_b, m_b},               {2, m_a, m_a},               {5, m_c, m_c},
    };
    for (const Case& c : cases) {
        // Sets all three in each round, so that the state barred in the round before is released.
        for (TUiState* s : {static_cast<TUiState*>(m_a), static_cast<TUiState*>(m_b), static_cast<TUiState*>(m_c)})
            s->CanHome(s == c.noHome ? 0 : 1);
        // HomeState only finds the state and makes no transition, so one stack serves all the
        // cases.
        EXPECT_EQ(m_c->HomeState(c.n), c.expected) << c.n;
    }
}

TEST_F(UiStateStack, MenuAndStatusBeepAndStayWhereTheStateMayNotBeLeft) {
    Stack();
    m_c->CanHome(0);
    auto beeps = [this] {
        size_t n = 0;
        for (const auto& l : BeeperLog()) n += l.back() == '1';
        return n;
    };
    const size_t before = beeps();
    Tap(TKbPollDriver::KB_MENU);
    EXPECT_EQ(beeps(), before + 1);
    // Takes the first beep and its quiet period to their end before the second key. PegTicks only
    // counts the ticks; the Settle after it runs them.
    PegTicks(TBaseWin::kBeepOnTicks);
    Settle();
    PegTicks(TBaseWin::kBeepQuietTicks);
    Settle();
    Tap(TKbPollDriver::KB_STATUS);
    EXPECT_EQ(beeps(), before + 2);
    // No Cancel or Delete: the keys reached C, but nothing was popped.
    EXPECT_EQ(m_log, (Log{"C:Menu", "C:Status"}));
    EXPECT_EQ(TUiStateMgr::State(), m_c);
    // Allowed again: Menu pops to the main menu.
    m_c->CanHome(1);
    Tap(TKbPollDriver::KB_MENU);
    EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
}

TEST_F(UiStateStack, StatusChoosesThePlainScreenOrTheSlideshow) {
    TPgmSettings withChannel(0);
    TPgmSettings::LogChanStruct chan{1, 9, 20, 1, 1};
    ASSERT_TRUE(withChannel.PutLogChanSetupInfo(0, chan));
    TPgmSettings empty(0);
    struct Case {
        const char* name;
        u8 slideshow, channels, alarms, totals;
        const TPgmSettings* pgm;
        const char* expected;
    } cases[] = {
        {"slideshow off", 0, 1, 1, 1, &withChannel, "status:Acquire"},
        {"no slide kind shown", 1, 0, 0, 0, &withChannel, "status:Acquire"},
        {"only totals shown, nothing programmed", 1, 0, 0, 1, &empty, "status:Acquire"},
        {"a logged channel", 1, 1, 0, 0, &withChannel, "slides:Acquire"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(genSettingsG.PutStatusScreenSlideshowStat(c.slideshow));
        ASSERT_TRUE(genSettingsG.PutStatusScreenDatalogChannelsDisplayStat(c.channels));
        ASSERT_TRUE(genSettingsG.PutStatusScreenAlarmsDisplayStat(c.alarms));
        ASSERT_TRUE(genSettingsG.PutStatusScreenTotalizersDisplayStat(c.totals));
        // Set before the Status key, as the choice depends on the live program too: totals
        // switched on with nothing programmed still give the plain screen.
        TPgmSettings::SetLivePgm(c.pgm);
        m_a = Push("A");
        m_log.clear();
        Tap(TKbPollDriver::KB_STATUS);
        // Status first pops to the main menu and then pushes its screen there, which is why the
        // menu is at level 1 and not 2.
        EXPECT_EQ(m_log, (Log{"A:Status", "A:Cancel", "A:Delete", "menu:Reacquire", c.expected})) << c.name;
        EXPECT_EQ(TUiStateMgr::FindStateLevel(m_home.m_menu), 1) << c.name;
        Tap(TKbPollDriver::KB_MENU);
        EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    }
    // Both programs are locals of this test, so the live program is taken back before they go.
    TPgmSettings::SetLivePgm(nullptr);
}

}  // namespace

namespace {

TEST_F(UiStateStack, AKeyQueuedBehindAPushFindsNoWindowAndIsDropped) {
    TRecState* a = new TRecState("A", m_log);
    TRecState* menu = m_home.m_menu;
    menu->m_onRight = [a] { return a; };
    menu->Window()->PromptBar()->PromptRight(TString(L"Open"));
    menu->Window()->PromptBar()->PromptLeft(TString(L"Back"));
    Settle();
    m_log.clear();
    // Both presses in one pump period: the left one waits behind the right.
    Press(TKbPollDriver::KB_RIGHT_SOFT);
    // Press and not Tap, since Tap pumps and would handle the first key before the second is
    // queued.
    Press(TKbPollDriver::KB_LEFT_SOFT);
    Settle();
    // Neither "menu:Left" nor "A:Left" may appear: by the time the left key is handled, the menu
    // is hidden and A did not have the key meant for it.
    EXPECT_EQ(m_log, (Log{"menu:Right", "A:Acquire"}));
    EXPECT_EQ(TUiStateMgr::State(), a);
    EXPECT_TRUE(a->Window()->IsVisible());
}

}  // namespace

namespace {

TEST_F(UiStateStack, AKeyBehindAPopAndAPushReachesNeitherTheClosingNorTheHiddenWindow) {
    m_a = Push("A");
    m_b = Push("B");
    TRecState* c = new TRecState("C", m_log);
    // Both answers are set in advance, because nothing can be changed between keys that are
    // handled in one run.
    m_b->m_onLeft = [this] { return m_a; };
    m_b->Window()->PromptBar()->PromptLeft(TString(L"Back"));
    m_a->m_onRight = [c] { return c; };
    m_a->Window()->PromptBar()->PromptRight(TString(L"Open"));
    Settle();
    m_log.clear();
    // Three keys in one pump period: back to A, open C, then Status, which
    // waits behind B's close and C's add.
    Press(TKbPollDriver::KB_LEFT_SOFT);
    Press(TKbPollDriver::KB_RIGHT_SOFT);
    Press(TKbPollDriver::KB_STATUS);
    Settle();
    // No state logs "Status". Had the key reached one, its line would stand here, and C would not
    // be on top.
    EXPECT_EQ(m_log, (Log{"B:Left", "B:Cancel", "B:Delete", "A:Reacquire", "A:Right", "C:Acquire"}));
    EXPECT_EQ(TUiStateMgr::State(), c);
    EXPECT_TRUE(c->Window()->IsVisible());
}

}  // namespace
