#pragma once
#include "TUiState.h"

// The password lock.
class TUiStateSecurity : public TUiState {
public:
    // The target itself while the lock is open (no password, or opened);
    // else the unlock prompt that leads to it.
    static TUiState* UnlockScreen(TUiState* target);
};
