#pragma once
#include "TSettingsMenu.h"

// The External I/O menu: the module's switch and its channel menus, greyed
// while the module is off. Select needs the lock open (tested at the key
// too); leaving the menu asks the module object for a refresh.
class TUiStateExtIOSetup : public TSettingsMenu {
public:
    TUiStateExtIOSetup();
    ~TUiStateExtIOSetup() override;
    TUiState* RightSoftkeyButton() override;
    // The module's switch, on the generic step.
    static void RT5404SelectDataAcquire(TUiState* s);
    static void RT5404SelectDataCommit(TUiState* s);
};
