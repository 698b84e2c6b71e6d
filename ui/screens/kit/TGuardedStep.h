#pragma once
#include "TUiStateInputScreen.h"

// An editing step of a settings screen that changes the program: confirmed
// after the password lock closed (it closes by itself minutes after the
// last key), it stores nothing and asks for the password, as the kit's
// editors do.
class TGuardedStep : public TUiStateInputScreen {
public:
    using TUiStateInputScreen::TUiStateInputScreen;
    ~TGuardedStep() override;

    TUiState* RightSoftkeyButton() override;
};
