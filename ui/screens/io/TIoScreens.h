#pragma once
#include "Types.h"

class TUiState;

// The I/O screens' entries: the Calibration menu's output and module rows
// (installed at bring-up), Hardware Setup's "I/O" and the diagnostics
// menu's "Internal I/O" and "External I/O".
class TIoScreens {
public:
    static void Install();
    static TUiState* NewIOSetup(u32 arg);
    static TUiState* NewIntIODiag(u32 arg);
    static TUiState* NewIODiag(u32 arg);
};
