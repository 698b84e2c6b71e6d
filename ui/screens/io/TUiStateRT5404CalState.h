#pragma once
#include "TSettingsMenu.h"

// The module's calibration menu of the Calibration menu: its enabled analog
// inputs and outputs, listed once when it opens.
class TUiStateRT5404CalState : public TSettingsMenu {
public:
    TUiStateRT5404CalState();
    ~TUiStateRT5404CalState() override;
    // Built once: a wizard coming back leaves the rows as they were.
    void DataReacquire() override {}
};
