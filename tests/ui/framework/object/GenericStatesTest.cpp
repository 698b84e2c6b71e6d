// The generic screen states written as callbacks: a wizard chain, refused
// and forced steps, the self-closing summary, the waiting screen and the
// slideshow's pause key, as logs of what the callbacks and states saw.
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TProgressWin.h"
#include "TSummaryWin.h"
#include "TUiHarness.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateSlideScreen.h"
#include "TUiStateSummary.h"
#include "TUiStateWaiting.h"
#include "TextIds.h"

namespace {

using Log = std::vector<std::string>;
Log logG;

// A window that accepts its data only when told.
class TCheckedWin : public TBaseWin {
public:
    explicit TCheckedWin(bool valid) : TBaseWin(CURSOR_REPEAT_NONE), m_valid(valid) {
        PromptBar()->PromptLeft(TString(L"Back"));
        PromptBar()->PromptRight(TString(L"Next"));
    }
    bool ValidateData() override { return m_valid; }
    bool m_valid;
};

std::string Step(TUiState* s) { return "step" + std::to_string(s->MiscData()); }

TUiStateInputScreen* NewStep(u32 n, bool valid = true);

// Each step queues the next one, one home level deeper, up to step 3; on
// re-entering it keeps what it has.
void Acquire(TUiState* s) {
    logG.push_back(Step(s) + ":acquire" + (s->Reentering() ? " again" : ""));
    if (s->Reentering() || s->MiscData() >= 3 || s->NextState() != nullptr) return;
    TUiState* next = NewStep(s->MiscData() + 1);
    next->HomeLevel(static_cast<short>(s->HomeLevel() + 1));
    s->NextState(next);
}
void Commit(TUiState* s) { logG.push_back(Step(s) + ":commit"); }
void Cancel(TUiState* s) { logG.push_back(Step(s) + ":cancel key " + std::to_string(s->LastKeypress())); }
void Rejected(TUiState* s) { logG.push_back(Step(s) + ":rejected"); }

TUiStateInputScreen* NewStep(u32 n, bool valid) {
    auto* s = new TUiStateInputScreen(new TCheckedWin(valid), Acquire, Commit, Cancel, Rejected);
    s->MiscData(n);
    return s;
}

class GenericStates : public TUiHarness {
protected:
    void SetUp() override {
        TUiHarness::SetUp();
        lngMgrG.Init();
        homeScreensLinkG.Wire(&m_home);
        Start();
        logG.clear();
        m_log.clear();
    }
    void TearDown() override {
        genSettingsG.PutStatusScreenSlideshowStat(0);
        TUiStateSlideScreen::m_PauseFlag = 0;
        TUiHarness::TearDown();
    }
    void Open(TUiState* s) {
        ASSERT_TRUE(TUiStateMgr::State(s));
        Settle();
    }
    // UI ticks (50 framework ticks each) until the state is no longer
    // current, at most max; how many it took.
    int UiTicksUntilLeft(TUiState* s, int max) {
        for (int n = 1; n <= max; ++n) {
            Ticks(TUiFsm::kUiTickTicks);
            if (TUiStateMgr::State() != s) return n;
        }
        return 0;
    }
    Log m_log;
    TRecHomeScreens m_home{m_log};
};

TEST_F(GenericStates, AWizardOfThreeStepsCommitsStepByStepAndPopsTheChainAtTheEnd) {
    Open(NewStep(1));
    Tap(TKbPollDriver::KB_RIGHT_SOFT);
    Tap(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State()->MiscData(), 3u);
    EXPECT_EQ(TUiStateMgr::State()->HomeLevel(), 3);
    Tap(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    EXPECT_EQ(logG, (Log{"step1:acquire", "step1:commit", "step2:acquire", "step2:commit", "step3:acquire",
                         "step3:commit", "step2:acquire again", "step2:cancel key 0", "step1:acquire again",
                         "step1:cancel key 0"}));
}

TEST_F(GenericStates, ARefusedStepStaysAndALockedStepIsLeftWithTheLeftKey) {
    TUiStateInputScreen* s = NewStep(3, false);
    s->CanHome(0);
    Open(s);
    Tap(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), s);
    // Menu is refused while the step may not be left.
    Tap(TKbPollDriver::KB_MENU);
    EXPECT_EQ(TUiStateMgr::State(), s);
    // Nothing was left set to commit: back cancels, with last key 1.
    Tap(TKbPollDriver::KB_LEFT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    EXPECT_EQ(logG, (Log{"step3:acquire", "step3:rejected", "step3:cancel key 1"}));
}

TEST_F(GenericStates, ASubScreenPoppedAboveAStepReacquiresItWithLastKeyZero) {
    TUiStateInputScreen* s = NewStep(3);
    Open(s);
    auto* sub = new TRecState("sub", m_log);
    sub->m_onLeft = [s] { return s; };
    ASSERT_TRUE(TUiStateMgr::State(sub));
    Settle();
    sub->Window()->PromptBar()->PromptLeft(TString(L"Back"));
    Tap(TKbPollDriver::KB_LEFT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), s);
    EXPECT_EQ(logG, (Log{"step3:acquire", "step3:acquire again"}));
    EXPECT_EQ(s->LastKeypress(), 0u);
    EXPECT_FALSE(s->Reentering());
}

void NoteTick(TUiState*, TUiState*&) { logG.push_back("tick"); }
void FillSummary(TUiState* s) {
    static_cast<TUiStateSummary*>(s)->MyWindow()->Summary(TStringList({L"Saved"}), 0);
    s->SetTimerCallback(NoteTick);
}

TEST_F(GenericStates, ASummaryWithCountThreeClosesAtItsSecondUiTickAndZeroOrOneNever) {
    auto* s = new TUiStateSummary(FillSummary, 3);
    Open(s);
    EXPECT_EQ(std::wstring(s->Window()->PromptBar()->PromptRight()), L"OK");
    // One tick counts 3 to 2 (and runs the timer callback), the next closes.
    EXPECT_NE(UiTicksUntilLeft(s, 5), 0);
    EXPECT_EQ(logG, (Log{"tick"}));
    for (unsigned short count : {0, 1}) {
        auto* t = new TUiStateSummary(TString(L"Done"), 1);
        t->SetAutoTimeOut(count);
        Open(t);
        EXPECT_EQ(UiTicksUntilLeft(t, 6), 0) << count;
        Tap(TKbPollDriver::KB_RIGHT_SOFT);
        EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    }
}

// Polls the work on every UI tick: done at the third. The way home is
// closed to a waiting screen; its callback names the screen below.
void PollWork(TUiState* s, TUiState*& next) {
    logG.push_back("poll");
    EXPECT_EQ(s->HomeState(1), s);
    if (logG.size() == 4) next = s->PreviousState();
}
void StartWork(TUiState* s) {
    logG.push_back("start");
    s->SetTimerCallback(PollWork);
}

TEST_F(GenericStates, AWaitingScreenEndsOnlyWhenItsCallbackMovesOn) {
    auto* s = new TUiStateWaiting(StartWork);
    Open(s);
    EXPECT_EQ(static_cast<TProgressWin*>(s->Window())->Kind(), PROGRESS_WHEEL);
    for (auto k : {TKbPollDriver::KB_LEFT_SOFT, TKbPollDriver::KB_RIGHT_SOFT, TKbPollDriver::KB_MENU,
                   TKbPollDriver::KB_STATUS})
        Tap(k);
    EXPECT_EQ(TUiStateMgr::State(), s);
    EXPECT_NE(UiTicksUntilLeft(s, 10), 0);
    EXPECT_EQ(logG, (Log{"start", "poll", "poll", "poll"}));
    EXPECT_EQ(TUiStateMgr::State(), m_home.m_menu);
    EXPECT_FALSE(TUiFsm::KeepAwake());
}

TEST_F(GenericStates, TheSlideScreenPausesAndStartsWhileTheSlideshowIsOn) {
    ASSERT_TRUE(genSettingsG.PutStatusScreenSlideshowStat(1));
    auto* s = new TUiStateSlideScreen(new TCheckedWin(true), Acquire, Commit, Cancel, Rejected);
    s->MiscData(3);
    s->Window()->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextPause));
    Open(s);
    const struct {
        u32 prompt;
        u8 paused;
    } presses[] = {{kTextStart, 1}, {kTextPause, 0}};
    for (const auto& p : presses) {
        Tap(TKbPollDriver::KB_LEFT_SOFT);
        EXPECT_EQ(TUiStateMgr::State(), s);
        EXPECT_EQ(s->Window()->PromptBar()->PromptLeftID(), p.prompt);
        EXPECT_EQ(TUiStateSlideScreen::m_PauseFlag, p.paused);
    }
    // The right key: the main menu, then a new status screen on it.
    Tap(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::FindStateLevel(m_home.m_menu), 1);
    EXPECT_EQ(TUiStateMgr::State()->Flags() & TUiState::STATE_STATUS, TUiState::STATE_STATUS);
    EXPECT_EQ(logG, (Log{"step3:acquire", "step3:commit"}));

    // With the slideshow off the left key goes back.
    ASSERT_TRUE(genSettingsG.PutStatusScreenSlideshowStat(0));
    auto* t = new TUiStateSlideScreen(new TCheckedWin(true), nullptr, nullptr, nullptr, nullptr);
    t->Window()->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextPause));
    Open(t);
    TUiState* below = t->PreviousState();
    Tap(TKbPollDriver::KB_LEFT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), below);
    EXPECT_EQ(TUiStateSlideScreen::m_PauseFlag, 0);
}

}  // namespace
