#pragma once
#include "TUiStateInputScreen.h"

// The notice of a wrong number at the unlock prompt: "Retry" goes back to
// the prompt, "Skip" past it to the screen the prompt was called from (and
// the target opens there, read-only).
class TUiStateUnlockMismatch : public TUiStateInputScreen {
public:
    TUiStateUnlockMismatch();
    ~TUiStateUnlockMismatch() override;

    TUiState* LeftSoftkeyButton() override;
};
