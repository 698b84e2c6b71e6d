#pragma once
#include "TSettingsMenu.h"

// The Internal I/O menu: the analog input and outputs, the relays, and the
// digital outputs and inputs of the full model.
class TUiStateIntIOSetup : public TSettingsMenu {
public:
    TUiStateIntIOSetup();
    ~TUiStateIntIOSetup() override;
};
