/*
 * Asks for the unlock number in a numeric window, with TUiStateSecurity's callbacks doing the
 * work.
 */
#include "TUiStateUnlockPrompt.h"

#include "TNumericWin.h"
#include "TUiStateSecurity.h"

TUiStateUnlockPrompt::TUiStateUnlockPrompt()
    : TUiStateInputScreen(new TNumericWin(0), &TUiStateSecurity::SecurityPasswordPromptScreenDataAcquire,
                          &TUiStateSecurity::SecurityPasswordPromptScreenRightKey,
                          &TUiStateSecurity::SecurityPasswordPromptScreenLeftKey, nullptr) {
    CanHome(0);
}

TUiStateUnlockPrompt::~TUiStateUnlockPrompt() {
    // The shared pointer is cleared before the delete, so it does not point at a dying target;
    // deleting null does nothing.
    TUiState* target = TUiStateSecurity::m_wizardHomePtr;
    TUiStateSecurity::m_wizardHomePtr = nullptr;
    delete target;
}
