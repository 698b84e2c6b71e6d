#pragma once
#include "TUiState.h"

class TSelectListWin;

// "Display": the backlight level of the general settings. The UI object
// lights the display at a stored level when the settings change.
class TUiStateDisplaySettings : public TUiState {
public:
    static constexpr unsigned long kTagBrightness = 665;

    TUiStateDisplaySettings();
    ~TUiStateDisplaySettings() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;
    TSelectListWin* MyWindow() const;

    static void BrightnessEditScreenDataCommit(TUiState* s);
    static void BrightnessEditScreenDataCancel(TUiState* s);
};
