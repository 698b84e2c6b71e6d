#include "TUiStateInputScreen.h"

#include "TBaseWin.h"

TUiStateInputScreen::TUiStateInputScreen(TBaseWin* window, UiStateFuncT acquire, UiStateFuncT commit,
                                         UiStateFuncT cancel, UiStateFuncT rejected)
    : TUiState(window), m_acquire(acquire), m_commit(commit), m_cancel(cancel), m_rejected(rejected) {}

TUiStateInputScreen::~TUiStateInputScreen() = default;

void TUiStateInputScreen::DataAcquire() {
    if (m_acquire != nullptr) m_acquire(this);
    LastKeypress(KEY_NONE);
}

void TUiStateInputScreen::DataReacquire() {
    Reentering(1);
    if (m_acquire != nullptr) m_acquire(this);
    LastKeypress(KEY_NONE);
    Reentering(0);
}

void TUiStateInputScreen::DataCommit() {
    if (m_commit != nullptr) m_commit(this);
}

void TUiStateInputScreen::DataCancel() {
    if (m_cancel != nullptr) m_cancel(this);
}

TUiState* TUiStateInputScreen::LeftSoftkeyButton() {
    LastKeypress(KEY_BACK);
    FlagClr(STATE_NO_HOME);
    FlagClr(STATE_REENTERING);
    return HomeState(HomeLevel());
}

TUiState* TUiStateInputScreen::RightSoftkeyButton() {
    if (Window() == nullptr || !Window()->ValidateData()) {
        if (m_rejected != nullptr) m_rejected(this);
        return this;
    }
    AutoCommit();
    LastKeypress(KEY_ACCEPTED);
    FlagClr(STATE_NO_HOME);
    FlagClr(STATE_REENTERING);
    return NextState() != nullptr ? NextState() : HomeState(HomeLevel());
}
