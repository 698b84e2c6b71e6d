#pragma once
#include "TUiState.h"

// A callback of the generic screens: it reaches the window through
// Window() and its data through MiscData(), LastKeypress() and Reentering().
typedef void (*UiStateFuncT)(TUiState* state);

// One step of a wizard or an editor on any window, written as callbacks.
// The right key commits only when the window accepts its data; the left key
// goes back even from a step that refuses Menu and Status.
class TUiStateInputScreen : public TUiState {
public:
    TUiStateInputScreen(TBaseWin* window, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                        UiStateFuncT rejected);
    ~TUiStateInputScreen() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;
    void DataCommit() override;
    void DataCancel() override;

private:
    UiStateFuncT m_acquire;
    UiStateFuncT m_commit;
    UiStateFuncT m_cancel;
    UiStateFuncT m_rejected;
};
