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

// Stand-ins: plain main-menu and status screens; the factory date format,
// no USB host, on mains.
extern TLink<IUiHomeScreens> homeScreensLinkG;
extern TLink<IClockLine> clockLineLinkG;

void WireUiStandIns();
