#include "TUiStateMenuStandIn.h"

#include "TPromptBar.h"
#include "TTitleBar.h"
#include "TUiStateListStandIn.h"
#include "TextIds.h"

namespace {
constexpr short kLastIcon = 7;
}  // namespace

const IconItemStruct TUiStateMenuStandIn::m_mainMenuIcons[9] = {
    {113, 3}, {144, 813}, {137, 814}, {99, 7}, {81, 6}, {93, 5}, {95, 4}, {133, 9}, {0, 1},
};

TUiStateMenuStandIn::TUiStateMenuStandIn() : TUiState(new TIconMenuWin(m_mainMenuIcons, 0)) {
    FlagSet(STATE_MAIN_MENU);
    Window()->TitleBar()->ShowDynamicTitle(1);
    Window()->PromptBar()->PromptRight(static_cast<ELngMess>(kTextSelect));
    Window()->PromptBar()->VisibleLeft(0);
    Window()->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
}

TUiStateMenuStandIn::~TUiStateMenuStandIn() = default;

void TUiStateMenuStandIn::DataReacquire() {
    Window()->PromptBar()->PromptRight(static_cast<ELngMess>(kTextSelect));
}

TUiState* TUiStateMenuStandIn::RightSoftkeyButton() {
    short ix = static_cast<TIconMenuWin*>(Window())->SelectedIx();
    if (ix < 0 || ix > kLastIcon) ix = 0;
    return new TUiStateListStandIn(static_cast<ELngMess>(m_mainMenuIcons[ix].textId));
}
