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
};
