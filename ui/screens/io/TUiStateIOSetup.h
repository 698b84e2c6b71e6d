#pragma once
#include "TSettingsMenu.h"

// The I/O menu of Hardware Setup: the internal board and the module.
class TUiStateIOSetup : public TSettingsMenu {
public:
    TUiStateIOSetup();
    ~TUiStateIOSetup() override;
    // The internal board's menu below it.
    static TUiState* NewIntIOSetup();
};
