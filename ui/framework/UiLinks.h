#pragma once
#include "TLink.h"
#include "TTimeDate.h"
#include "Types.h"

class TUiState;

// The screens every other screen goes home to: the main menu (the bottom of
// the stack), the plain status screen and the status slideshow. The home
// screens of the program wire themselves.
class IUiHomeScreens {
public:
    virtual TUiState* MainMenu() = 0;
    virtual TUiState* Status() = 0;
    virtual TUiState* SlideShow() = 0;

protected:
    ~IUiHomeScreens() = default;
};

// What the title bar's clock line shows besides the time.
class IClockLine {
public:
    struct UnitStatusT {
        bool usbHost;   // a host is connected to the device port
        u8 supplyMode;  // 0: on mains
        f32 supplyVolts;
    };
    virtual TimeDateFormatT DateFormat() = 0;
    virtual UnitStatusT UnitStatus() = 0;

protected:
    ~IClockLine() = default;
};

// What the screen stack reads of the unit's settings: the Status key's
// slideshow and the password lock.
class IUiSettings {
public:
    // The status screen's slideshow setting: 0 off, 1 on.
    virtual u8 SlideshowSetting() = 0;
    // Whether the slideshow has a slide to show: a kind of slide is shown
    // and a channel is logged or an alarm programmed.
    virtual bool SlidesToShow() = 0;
    // Whether a user password is set.
    virtual bool PasswordSet() = 0;

protected:
    ~IUiSettings() = default;
};

// Stand-ins: plain main-menu and status screens; the factory date format,
// no USB host, on mains; the slideshow off, no password.
extern TLink<IUiHomeScreens> homeScreensLinkG;
extern TLink<IClockLine> clockLineLinkG;
extern TLink<IUiSettings> uiSettingsLinkG;

void WireUiStandIns();
