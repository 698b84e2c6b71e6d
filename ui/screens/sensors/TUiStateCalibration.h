#pragma once
#include "TSettingsMenu.h"

// Calibration: one entry per calibration the sensors now detected on the
// ports offer (an RT5100 two: level, then velocity), then the internal
// analog input and outputs and the RT5404 module the program and settings
// enable. Rebuilt on every UI tick; a sensor entry opens only while no
// other port identifies, and every entry only while the lock is open.
class TUiStateCalibration : public TSettingsMenu {
public:
    TUiStateCalibration();
    ~TUiStateCalibration() override;

private:
    static const RowT m_rows[];
    static const MenuT m_menu;
};
