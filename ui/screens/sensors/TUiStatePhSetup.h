#pragma once
#include "ELngMess.h"
#include "TDataDef.h"
#include "TUiState.h"

// The pH setup wizard: the mains frequency, stored at once with the
// always-on flag; then the pH calibration when the sensor is there and no
// port identifies, else back where it was started.
class TUiStatePhSetup : public TUiState {
public:
    explicit TUiStatePhSetup(SensorPortT port);
    ~TUiStatePhSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static TUiState* Create(SensorPortT port) { return new TUiStatePhSetup(port); }
    // The frequency options: 50 Hz (stored 1), 60 Hz (stored 0).
    static const ELngMess m_freqs[];
    static u16 FreqIndex(u8 stored) { return stored == 1 ? 0 : 1; }
    static u8 FreqOf(ELngMess shown);

private:
    static SensorPortT m_port;
    static u8 m_lineFreq;
    static TUiState* m_wizardHomePtr;
};
