#pragma once
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

// The Totalizers menu: the software totalizers of the flow sources (their
// settings, or the reset of a total) and, on the four-port model, the
// mechanical totalizer. Entries are usable only while the password lock is
// open. The list, options and reset steps are input screens built here.
class TUiStateTotalizerSetup : public TUiState {
public:
    static constexpr unsigned long kTagSoftware = 1137;
    static constexpr unsigned long kTagMechanical = 1002;
    static constexpr unsigned long kTagSettings = 774;
    static constexpr unsigned long kTagReset = 1134;
    static constexpr u32 kIcon = 143;

    // The source item chosen in the software totalizer list.
    static u32 m_selectedPort;

    TUiStateTotalizerSetup();
    ~TUiStateTotalizerSetup() override;

    TUiState* TimerTick() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The title of the chosen source's screens; empty for an unknown tag.
    static TString GetTotScreenTitle();
    // The totalizer of a source item's tag (0 for any other tag).
    static u32 TotalizerOfTag(u32 tag);

    static void SourceListDataAcquire(TUiState* s);
    static void SourceListDataCommit(TUiState* s);
    static void OptionsDataAcquire(TUiState* s);
    static void OptionsDataCommit(TUiState* s);
    static void ResetDataAcquire(TUiState* s);
    static void ResetDataCommit(TUiState* s);

private:
    void Refresh();
};
