#include "TUiHomeScreens.h"

#include "TUiStateMenuStandIn.h"
#include "TUiStateStandIn.h"

TUiHomeScreens* TUiHomeScreens::m_installed = nullptr;

TUiHomeScreens::~TUiHomeScreens() = default;

TUiState* TUiHomeScreens::MainMenu() { return new TUiStateMenuStandIn(); }

TUiState* TUiHomeScreens::Status() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

TUiState* TUiHomeScreens::SlideShow() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

TUiHomeScreens& TUiHomeScreens::Get() {
    static TUiHomeScreens standIns;
    return m_installed != nullptr ? *m_installed : standIns;
}

void TUiHomeScreens::Install(TUiHomeScreens* screens) { m_installed = screens; }
