/*
 * Shows a grid of icons and opens a list titled with the caption of the chosen one. One table
 * feeds both the grid and the title, so the two agree.
 */
#include "TUiStateMenuStandIn.h"

#include "TPromptBar.h"
#include "TTitleBar.h"
#include "TUiStateListStandIn.h"
#include "TextIds.h"

namespace {
// Highest index that may be opened; the ninth table entry, index 8, has only the empty text as its
// caption.
constexpr short kLastIcon = 7;
}  // namespace

const IconItemStruct TUiStateMenuStandIn::m_mainMenuIcons[9] = {
    {113, kTextProgramming},  {144, kTextTotalizers},  {137, kTextSensorSetup},
    {99, kTextHardwareSetup}, {81, kTextCalibration6}, {93, kTextReviewData},
    {95, kTextDiagnostics},   {133, kTextGeneralSettings}, {0, kTextEmpty},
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
    // An index outside 0 to 7 falls back to the first icon, so the table read below stays in
    // range.
    if (ix < 0 || ix > kLastIcon) ix = 0;
    return new TUiStateListStandIn(static_cast<ELngMess>(m_mainMenuIcons[ix].textId));
}
