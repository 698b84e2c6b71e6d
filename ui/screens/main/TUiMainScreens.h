#pragma once
#include "UiLinks.h"

// The home screens of the program: the main menu at the bottom of the stack,
// the status screen and the slideshow.
class TUiMainScreens : public IUiHomeScreens {
public:
    TUiState* MainMenu() override;
    TUiState* Status() override;
    TUiState* SlideShow() override;
};
