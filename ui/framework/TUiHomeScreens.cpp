#include "TUiHomeScreens.h"

#include "TUiStateStandIn.h"

TUiHomeScreens* TUiHomeScreens::m_installed = nullptr;

TUiHomeScreens::~TUiHomeScreens() = default;

TUiState* TUiHomeScreens::MainMenu() { return new TUiStateStandIn(TUiState::STATE_MAIN_MENU); }

TUiState* TUiHomeScreens::Status() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

TUiState* TUiHomeScreens::SlideShow() { return new TUiStateStandIn(TUiState::STATE_STATUS); }

TUiHomeScreens& TUiHomeScreens::Get() {
    static TUiHomeScreens standIns;
    return m_installed != nullptr ? *m_installed : standIns;
}

// Only the pointer is kept and nothing here deletes it, so the object must stay alive while
// installed.
void TUiHomeScreens::Install(TUiHomeScreens* screens) { m_installed = screens; }
