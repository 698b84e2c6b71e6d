#include "TUiStateMainMenu.h"

#include "TPromptBar.h"
#include "TTitleBar.h"
#include "TUiStateDiagnostics.h"
#include "TUiStateReviewData.h"
#include "TUiStateSecurity.h"
#include "TextIds.h"

namespace {
constexpr short kLastIcon = 7;
}  // namespace

const IconItemStruct TUiStateMainMenu::m_mainMenuIcons[9] = {
    {113, kTextProgramming},  {144, kTextTotalizers},  {137, kTextSensorSetup},
    {99, kTextHardwareSetup}, {81, kTextCalibration6}, {93, kTextReviewData},
    {95, kTextDiagnostics},   {133, kTextGeneralSettings}, {0, kTextEmpty},
};

// The entries behind the password lock. Review Data and Diagnostics
// open freely and are menus of this library.
const TUiStateMainMenu::EntryT TUiStateMainMenu::m_entries[] = {
    {kTextProgramming, TARGET_PROGRAMMING},  {kTextTotalizers, TARGET_TOTALIZERS},
    {kTextSensorSetup, TARGET_SENSOR_SETUP}, {kTextHardwareSetup, TARGET_HW_SETUP},
    {kTextCalibration6, TARGET_CALIBRATION}, {kTextGeneralSettings, TARGET_GEN_SETTINGS},
};

TUiStateMainMenu::TUiStateMainMenu() : TUiState(new TIconMenuWin(m_mainMenuIcons, 0)) {
    FlagSet(STATE_MAIN_MENU);
    Window()->TitleBar()->ShowDynamicTitle(1);
    Window()->PromptBar()->PromptRight(static_cast<ELngMess>(kTextSelect));
    Window()->PromptBar()->VisibleLeft(0);
    Window()->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
}

TUiStateMainMenu::~TUiStateMainMenu() = default;

void TUiStateMainMenu::DataReacquire() { Window()->PromptBar()->PromptRight(static_cast<ELngMess>(kTextSelect)); }

TUiState* TUiStateMainMenu::TimerTick() {
    // The clock line is brought up to date every UI tick; only what changed
    // on it is drawn again (the grid redraws itself when its selection moves).
    Window()->TitleBar()->Refresh();
    return this;
}

u32 TUiStateMainMenu::EntryText(short ix) { return m_mainMenuIcons[ix < 0 || ix > kLastIcon ? 0 : ix].textId; }

TUiState* TUiStateMainMenu::RightSoftkeyButton() {
    return Open(EntryText(static_cast<TIconMenuWin*>(Window())->SelectedIx()));
}

TUiState* TUiStateMainMenu::Open(u32 textId) {
    if (textId == kTextReviewData) return new TUiStateReviewData();
    if (textId == kTextDiagnostics) return new TUiStateDiagnostics();
    for (const EntryT& e : m_entries) {
        if (e.textId != textId) continue;
        return TUiStateSecurity::UnlockScreen(TUiTargets::Create(e.target));
    }
    return nullptr;
}
