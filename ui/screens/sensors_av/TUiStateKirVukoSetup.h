#pragma once
#include "TDataDef.h"
#include "TSetupWizard.h"

class TUiState;

// The Kir-Vuko setup wizard: the flow method, the primary device and its
// dimensions on the setup-wizard engine, stored once at the end; then the
// level calibration when a Kir-Vuko is identified on the port and no port
// identifies, else back to the port settings menu.
class TUiStateKirVukoSetup {
public:
    // The wizard's first step (the flow method), for the menu to push.
    static TUiState* Create(SensorPortT port);

private:
    static TUiState* LevelCalibration(const TSetupWizard& w, short homeLevel);
    static const TSetupWizard::DefT m_def;
};
