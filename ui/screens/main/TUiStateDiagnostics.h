#pragma once
#include "TUiState.h"

// The diagnostics menu: the status screen, the event and alarm logs, the
// sensor-port query list, the I/O diagnostics and the keypad and display
// tests.
class TUiStateDiagnostics : public TUiState {
public:
    TUiStateDiagnostics();
    ~TUiStateDiagnostics() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The sensor-port query list, rebuilt every UI tick.
    static void SensorPortsScreenDataAcquire(TUiState* state);
    static void SensorPortsScreenDataCommit(TUiState* state);
    static void SensorPortsScreenTimer(TUiState* state, TUiState*& next);
    // The display test's introduction.
    static void DisplayDiagnosticsDataAcquire(TUiState* state);
    static void DisplayDiagnosticsDataCommit(TUiState* state);
};
