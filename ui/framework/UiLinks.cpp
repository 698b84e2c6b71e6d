#include "UiLinks.h"

#include "TUiStateStandIn.h"

namespace {

class THomeScreensStandIn : public IUiHomeScreens {
public:
    TUiState* MainMenu() override { return new TUiStateStandIn(TUiState::STATE_MAIN_MENU); }
    TUiState* Status() override { return new TUiStateStandIn(TUiState::STATE_STATUS); }
    // Builds the same kind of state as Status, so the two differ only in which call made them.
    TUiState* SlideShow() override { return new TUiStateStandIn(TUiState::STATE_STATUS); }
};

class TClockLineStandIn : public IClockLine {
public:
    TimeDateFormatT DateFormat() override { return MMDDYY_12H; }
    UnitStatusT UnitStatus() override { return UnitStatusT{false, 0, 0.0f}; }
};

class TUiSettingsStandIn : public IUiSettings {
public:
    u8 SlideshowSetting() override { return 0; }
    bool SlidesToShow() override { return false; }
    bool PasswordSet() override { return false; }
};

// Static storage keeps the addresses handed to the links below valid for the whole run.
THomeScreensStandIn homeScreensStandInG;
TClockLineStandIn clockLineStandInG;
TUiSettingsStandIn uiSettingsStandInG;

}  // namespace

TLink<IUiHomeScreens> homeScreensLinkG("homeScreens", &homeScreensStandInG);
TLink<IClockLine> clockLineLinkG("clockLine", &clockLineStandInG);
TLink<IUiSettings> uiSettingsLinkG("uiSettings", &uiSettingsStandInG);

void WireUiStandIns() {
    homeScreensLinkG.WireStandIn();
    clockLineLinkG.WireStandIn();
    uiSettingsLinkG.WireStandIn();
}
