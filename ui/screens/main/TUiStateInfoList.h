#pragma once
#include "TUiState.h"

// A read-only list screen drawn by an acquire function: it runs at the start
// and, re-entering, on each refresh; "Back" goes back.
class TUiStateInfoList : public TUiState {
public:
    typedef void (*AcquireFuncT)(TUiState* state);
    TUiStateInfoList(TBaseWin* window, AcquireFuncT acquire);
    ~TUiStateInfoList() override;

    TUiState* LeftSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

private:
    AcquireFuncT m_acquire;
};
