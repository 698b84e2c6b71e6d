#pragma once
#include "TString.h"

class TUiState;

// What the stand-in list's rows of the message and test windows open until
// the diagnostics and settings screens are in the program: the keypad and
// display tests, the brightness editor (the accepted level is stored and
// lights the backlight), a confirmation, a summary and a waiting screen.
class TUiStateMessageStandIn {
public:
    static constexpr u32 kWaitingUiTicks = 6;  // 3 s

    static TUiState* OpenKeypad();
    static TUiState* OpenDisplay();
    static TUiState* OpenBrightness();
    static TUiState* OpenConfirmation();
    static TUiState* OpenSummary();
    static TUiState* OpenWaiting();
    // The stored backlight level as its row shows it.
    static TString Brightness();
};
