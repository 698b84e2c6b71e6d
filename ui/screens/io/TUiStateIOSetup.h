#pragma once
#include "TSettingsMenu.h"

// The I/O menu of Hardware Setup: the internal board and the module.
class TUiStateIOSetup : public TSettingsMenu {
public:
    TUiStateIOSetup();
    ~TUiStateIOSetup() override;
    // The menus below it, and the stand-in of a screen not built yet.
    static TUiState* NewIntIOSetup();
    static TUiState* NewStandIn(u32 title);
};
