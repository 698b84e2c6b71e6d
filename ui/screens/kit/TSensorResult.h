#pragma once
#include "TString.h"
#include "Types.h"

class TUiState;

// The result pages of the sensor screens: a summary with a success or
// failure mark, the "Measurement Failed" page, the "Setting failed" notice.
// Either shown key goes back homeLevel screens.
class TSensorResult {
public:
    struct PageT {
        TString title;
        u32 icon;
        u32 heading;   // text id of the heading lines
        char success;  // the heading's mark
        u32 summary;   // text id of plain summary lines; 0: none
        u32 left;      // prompt text ids; 0: hidden
        u32 right;
        short homeLevel;
    };
    static TUiState* Page(const PageT& page);
    static TUiState* MeasureFailed(const TString& title, short homeLevel);
    // The wizards' measurement failure: their title and left icon.
    static TUiState* MeasureFailed(const TString& title, u32 icon, short homeLevel);
    static TUiState* SettingFailed(short homeLevel);
};
