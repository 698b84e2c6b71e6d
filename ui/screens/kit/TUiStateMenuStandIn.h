#pragma once
#include "TIconMenuWin.h"
#include "TUiState.h"

// What stands for the main menu until it is in the program: the grid of the
// eight main-menu icons under the clock line; the right soft key opens a
// stand-in list titled with the selected caption.
class TUiStateMenuStandIn : public TUiState {
public:
    static const IconItemStruct m_mainMenuIcons[9];

    TUiStateMenuStandIn();
    ~TUiStateMenuStandIn() override;

    TUiState* RightSoftkeyButton() override;
    void DataReacquire() override;
};
