/*
 * Makes a new state for each request and wires one static object to the link, so the pointer stays
 * valid after Wire returns.
 */
#include "TStandInHomeScreens.h"

#include "TUiStateMenuStandIn.h"
#include "TUiStateStandIn.h"

TUiState* TStandInHomeScreens::MainMenu() { return new TUiStateMenuStandIn(); }

TUiState* TStandInHomeScreens::Status() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

TUiState* TStandInHomeScreens::SlideShow() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

void TStandInHomeScreens::Wire() {
    static TStandInHomeScreens screens;
    homeScreensLinkG.Wire(&screens);
}
