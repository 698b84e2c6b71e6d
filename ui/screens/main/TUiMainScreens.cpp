/*
 * Creates a new home screen object for the menu and status; TUiTargets creates the slideshow.
 */
#include "TUiMainScreens.h"

#include "TUiStateMainMenu.h"
#include "TUiStateStatus.h"
#include "TUiTargets.h"

TUiState* TUiMainScreens::MainMenu() { return new TUiStateMainMenu(); }

TUiState* TUiMainScreens::Status() { return new TUiStateStatus(); }

TUiState* TUiMainScreens::SlideShow() { return TUiTargets::Create(TARGET_SLIDESHOW); }
