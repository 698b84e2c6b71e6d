#pragma once
#include "TUiState.h"

// One step of a wizard or an editor on any window, as callbacks. The right
// soft key goes on when the window validates (to the queued next step, else
// home); the left soft key always goes back. A wizard is a chain of these,
// each queuing the next with a home level one greater than its own, so the
// last accepted step pops the whole chain and only it commits.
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

protected:
    // Last key, and the flags that kept the step from being left cleared.
    void Leaving(u32 key);
    void Run(UiStateFuncT f) {
        if (f != nullptr) f(this);
    }
    UiStateFuncT Rejected() const { return m_rejected; }

private:
    UiStateFuncT m_acquire;
    UiStateFuncT m_commit;
    UiStateFuncT m_cancel;
    UiStateFuncT m_rejected;
};
