#pragma once
#include "TSettingsMenu.h"

// Sensor Setup: the port assignment and one "Setup Port" row per port,
// open while the lock is open and the port's detected sensor is the one the
// program assigns. Refreshed on every UI tick.
class TUiStateConfigSensors : public TSettingsMenu {
public:
    TUiStateConfigSensors();
    ~TUiStateConfigSensors() override;

private:
    static const RowT m_rows[];
    static const MenuT m_menu;
};
