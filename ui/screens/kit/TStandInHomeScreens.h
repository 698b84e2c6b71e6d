#pragma once
#include "UiLinks.h"

// Home screens before the program's are in: the icon main menu whose icons
// open the stand-in list, a plain status screen for the Status key.
class TStandInHomeScreens : public IUiHomeScreens {
public:
    TUiState* MainMenu() override;
    TUiState* Status() override;
    TUiState* SlideShow() override;

    // Wires homeScreensLinkG to them.
    static void Wire();
};
