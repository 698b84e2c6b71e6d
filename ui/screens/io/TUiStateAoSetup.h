#pragma once
#include "TIoTwin.h"
#include "TUiStateIoSetup.h"

// The setup wizard of one analog output: enable (Disable stores the
// output's defaults at once), the log channel it follows (or a new one
// through the data-log programming), the loop scale, the process values at
// both ends, the loop power and the transfer current; then the output's
// calibration wizard. The process values stored are never equal.
class TUiStateAoSetup : public TUiStateIoSetup {
public:
    TUiStateAoSetup(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAoSetup() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static void SourceAcquire(TUiState* s);
    static void SourceCommit(TUiState* s);
    static void ScaleAcquire(TUiState* s);
    static void ScaleCommit(TUiState* s);
    static void LowAcquire(TUiState* s);
    static void LowCommit(TUiState* s);
    static void HighAcquire(TUiState* s);
    static void HighCommit(TUiState* s);
    static void LoopPowerAcquire(TUiState* s);
    static void LoopPowerCommit(TUiState* s);
    static void TransferAcquire(TUiState* s);
    static void TransferCommit(TUiState* s);
    // Stores the record onto a fresh copy; false when the program refused it.
    static bool SaveSetupWizardData();

    static TUiStateAoSetup* Current() { return m_wizard; }

private:
    static void ProcessAcquire(TUiState* s, bool high);

    u32 m_source;
    u8 m_scale;
    f32 m_low;
    f32 m_high;
    u8 m_loopPwr;
    f32 m_transfer;

    static TUiStateAoSetup* m_wizard;
};
