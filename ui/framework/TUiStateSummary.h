#pragma once
#include "TString.h"
#include "TUiState.h"

class TSummaryWin;

// A result screen with OK. With a count n > 1 it closes itself n - 1 UI
// ticks after it became current; 0 and 1 never close it.
class TUiStateSummary : public TUiState {
public:
    TUiStateSummary(UiStateFuncT entry, unsigned short count);
    TUiStateSummary(const TString& heading, char style);
    ~TUiStateSummary() override;

    TUiState* TimerTick() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    void SetAutoTimeOut(unsigned short count) { m_count = count; }
    unsigned short AutoTimeOut() const { return m_count; }
    TSummaryWin* MyWindow() const;

private:
    UiStateFuncT m_entry;
    u16 m_count;
};
