#pragma once
#include <memory>

#include "TSetupWizard.h"
#include "TUiState.h"

class TPgmSettings;

// The RT5100 setup wizard: the sensor's direction, then the flow part of
// the setup wizards; one store at the end, then the level calibration when
// the sensor is there and no port identifies.
class TUiStatePirelSetup : public TUiState {
public:
    static constexpr u32 kReversedBit = 0x80000;

    explicit TUiStatePirelSetup(SensorPortT port);
    ~TUiStatePirelSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static TUiState* Create(SensorPortT port) { return new TUiStatePirelSetup(port); }
    TSetupWizard& Wizard() const { return *m_wizard; }

private:
    static bool SaveDirection(TPgmSettings& pgm, const TSetupWizard::RecordT& r);
    static TUiState* LevelCalibration(const TSetupWizard& w, short homeLevel);

    static const TSetupWizard::DefT m_def;
    std::unique_ptr<TSetupWizard> m_wizard;
};
