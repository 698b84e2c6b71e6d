#include "TUiMainScreens.h"

#include "TUiStateMainMenu.h"
#include "TUiTargets.h"

TUiState* TUiMainScreens::MainMenu() { return new TUiStateMainMenu(); }

TUiState* TUiMainScreens::Status() { return TUiHomeScreens::Status(); }

TUiState* TUiMainScreens::SlideShow() { return TUiTargets::Create(TARGET_SLIDESHOW); }
