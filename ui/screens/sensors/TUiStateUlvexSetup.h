#pragma once
#include <memory>

#include "TSetupWizard.h"
#include "TUiState.h"

class TPgmSettings;

// The RT5200 setup wizard: the mounting, then the flow part of the setup
// wizards (with the velocity source for area velocity); one store at the
// end, then the zero-level calibration when the sensor is there and no
// port identifies.
class TUiStateUlvexSetup : public TUiState {
public:
    explicit TUiStateUlvexSetup(SensorPortT port);
    ~TUiStateUlvexSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateUlvexSetup(port); }
    // A velocity source only a PC can have written (none of 0..6) loads as
    // the port itself.
    static void LoadVelocitySource(TSetupWizard::RecordT& r);

private:
    static bool SaveMounting(TPgmSettings& pgm, const TSetupWizard::RecordT& r);
    static TUiState* ZeroLevelCalibration(const TSetupWizard& w, short homeLevel);

    static const TSetupWizard::DefT m_def;
    std::unique_ptr<TSetupWizard> m_wizard;
};
