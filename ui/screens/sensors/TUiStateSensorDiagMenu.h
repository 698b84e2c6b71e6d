#pragma once
#include "TSettingsMenu.h"

// The diagnostics of one port: Take Measurement and the choice of how long
// the port's diagnostic logging runs.
class TUiStateSensorDiagMenu : public TSettingsMenu {
public:
    static TUiState* CreateSensorDiagTypeScreen(SensorPortT port);
    ~TUiStateSensorDiagMenu() override;

    static SensorPortT m_sensorPort;

private:
    explicit TUiStateSensorDiagMenu(SensorPortT port);
    static TUiState* OpenMeasurement(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenLogging(TSettingsMenu& m, const RowT& r);
    static TUiState* LoggingChosen(class TChoiceList& list, u32 tag);

    static const RowT m_rows[];
    static const MenuT m_menu;
};
