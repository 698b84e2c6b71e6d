/*
 * Shows the wrong-number notice through TUiStateSecurity's callbacks. The left key first lets the
 * base class do its handling, then asks for home at HomeLevel() + 1, so the prompt under the
 * notice closes too.
 */
#include "TUiStateUnlockMismatch.h"

#include "TSummaryWin.h"
#include "TUiStateSecurity.h"

TUiStateUnlockMismatch::TUiStateUnlockMismatch()
    : TUiStateInputScreen(new TSummaryWin(), &TUiStateSecurity::SecurityPasswordMismatchScreenDataAcquire, nullptr,
                          &TUiStateSecurity::SecurityPasswordMismatchScreenLeftKey, nullptr) {
    CanHome(0);
}

TUiStateUnlockMismatch::~TUiStateUnlockMismatch() = default;

TUiState* TUiStateUnlockMismatch::LeftSoftkeyButton() {
    TUiStateInputScreen::LeftSoftkeyButton();
    // The prompt below was left open for this by its "OK".
    return HomeState(static_cast<short>(HomeLevel() + 1));
}
