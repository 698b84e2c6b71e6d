/*
 * Runs one editing step through four optional callbacks. The left key leaves for home; the right
 * key does so too, or goes to the queued step, once the window validates. The manager calls the
 * data methods during the transition.
 */
#include "TUiStateInputScreen.h"

#include "TBaseWin.h"

TUiStateInputScreen::TUiStateInputScreen(TBaseWin* window, UiStateFuncT acquire, UiStateFuncT commit,
                                         UiStateFuncT cancel, UiStateFuncT rejected)
    : TUiState(window), m_acquire(acquire), m_commit(commit), m_cancel(cancel), m_rejected(rejected) {}

TUiStateInputScreen::~TUiStateInputScreen() = default;

void TUiStateInputScreen::Leaving(u32 key) {
    LastKeypress(key);
    // HomeState() stops at a state with this flag, so it must go before the step asks for its
    // target.
    FlagClr(STATE_NO_HOME);
    FlagClr(STATE_REENTERING);
}

void TUiStateInputScreen::DataAcquire() {
    Run(m_acquire);
    LastKeypress(KEY_NONE);
}

void TUiStateInputScreen::DataReacquire() {
    // The acquire callback keeps what is being edited while re-entering.
    Reentering(1);
    Run(m_acquire);
    // Cleared after the callback, which can still read the key this step was last left with.
    LastKeypress(KEY_NONE);
    Reentering(0);
}

void TUiStateInputScreen::DataCommit() { Run(m_commit); }

void TUiStateInputScreen::DataCancel() { Run(m_cancel); }

TUiState* TUiStateInputScreen::LeftSoftkeyButton() {
    // Cleared first: back works even from a step that refuses Menu and Status.
    Leaving(KEY_BACK);
    return HomeState(HomeLevel());
}

TUiState* TUiStateInputScreen::RightSoftkeyButton() {
    if (Window() == nullptr || !Window()->ValidateData()) {
        Run(m_rejected);
        return this;
    }
    // If a next step is pushed, this request makes the current step commit before that one
    // acquires.
    AutoCommit();
    Leaving(KEY_ACCEPTED);
    if (NextState() != nullptr) return NextState();
    return HomeState(HomeLevel());
}
