#pragma once
#include "Types.h"

class TUiState;

// The I/O screens' entries: the Calibration menu's output and module rows
// (installed at bring-up) and Hardware Setup's "I/O".
class TIoScreens {
public:
    static void Install();
    static TUiState* NewIOSetup(u32 arg);
};
