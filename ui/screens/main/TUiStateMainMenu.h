#pragma once
#include "TIconMenuWin.h"
#include "TUiState.h"
#include "TUiTargets.h"

// The bottom of the state stack: the grid of the eight main-menu icons under
// the live clock line. Six entries go through the password lock; Review Data
// and Diagnostics open freely.
class TUiStateMainMenu : public TUiState {
public:
    static const IconItemStruct m_mainMenuIcons[9];

    TUiStateMainMenu();
    ~TUiStateMainMenu() override;

    TUiState* TimerTick() override;
    TUiState* RightSoftkeyButton() override;
    void DataReacquire() override;

    // The text id of the grid's entry ix; an index outside 0-7 counts as 0.
    static u32 EntryText(short ix);
    // The screen an entry's text id opens (through the lock when guarded);
    // null for a text id outside the table.
    static TUiState* Open(u32 textId);

private:
    struct EntryT {
        u32 textId;
        TUiTargetT target;
    };
    static const EntryT m_entries[];
};
