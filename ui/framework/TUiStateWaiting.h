#pragma once
#include "TString.h"
#include "TUiState.h"

class TProgressWin;

// A please-wait screen with the turning wheel that may not be left: it ends
// when a callback (usually a timer callback the entry installs) returns the
// next state.
class TUiStateWaiting : public TUiState {
public:
    explicit TUiStateWaiting(UiStateFuncT entry);
    TUiStateWaiting(const TString& heading, const TString& message);
    ~TUiStateWaiting() override;

    void DataAcquire() override;
    TProgressWin* MyWindow() const;

private:
    UiStateFuncT m_entry;
};
