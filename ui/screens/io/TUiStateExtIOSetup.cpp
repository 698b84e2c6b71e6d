/*
 * Builds the External I/O menu from a table of rows whose callbacks give the value, the enabled
 * state and the screen to open. The first row opens a radio list of two items that switches the
 * module in the general settings; the others open the module's channel screens. The callbacks read
 * the switch anew at each call and keep no copy, so a change made in the radio list reaches the
 * rows as soon as they are asked again.
 */
#include "TUiStateExtIOSetup.h"

#include "TAoEdit.h"
#include "TGenSettings.h"
#include "TIoBoard.h"
#include "TIoTwin.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateAiInputs.h"
#include "TUiStateAoOutputs.h"
#include "TUiStateDISetup.h"
#include "TUiStateDoRelaySetup.h"
#include "TUiStateInputScreen.h"
#include "TextIds.h"

namespace {
using R = TSettingsMenu::RowT;
constexpr u32 kTitle = 919;
constexpr u32 kIcon = 100;

bool ModuleOn() { return genSettingsG.GetRT54KEnFlgStat() != 0; }

TString Title(TSettingsMenu&) { return TSensorText::Of(kTitle); }
TString ModuleValue(TSettingsMenu&, const R&) { return TSensorText::Of(ModuleOn() ? kTextEnabled : kTextDisabled); }
bool Enabled(TSettingsMenu&, const R&) { return ModuleOn(); }

const TAoEdit::ItemT kEnableItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};

TUiState* OpenEnable(TSettingsMenu&, const R&) {
    return new TUiStateInputScreen(new TSelectListWin(0), &TUiStateExtIOSetup::RT5404SelectDataAcquire,
                                   &TUiStateExtIOSetup::RT5404SelectDataCommit, nullptr, nullptr);
}
TUiState* AnalogInputs(TSettingsMenu&, const R&) { return new TUiStateAiInputs(TIoTwin::TWIN_MODULE); }
TUiState* Outputs(TSettingsMenu&, const R&) { return new TUiStateAoOutputs(TIoTwin::TWIN_MODULE); }
TUiState* Relays(TSettingsMenu&, const R&) { return new TUiStateDoRelaySetup(TUiStateDoRelaySetup::MOD_RELAY); }
TUiState* Outputs1(TSettingsMenu&, const R&) { return new TUiStateDoRelaySetup(TUiStateDoRelaySetup::MOD_DO); }
TUiState* DigitalInputs(TSettingsMenu&, const R&) { return new TUiStateDISetup(TIoTwin::TWIN_MODULE); }

// Select shows only while the lock is open.
void Rebuilt(TSettingsMenu& m) { m.Window()->PromptBar()->VisibleRight(TUiState::IsSecurityUnlocked() ? 1 : 0); }

// The first row has no Enabled callback: it must stay reachable while the module is off, or the
// module could not be switched on again from here.
const R kRows[] = {
    {kTextModule4, TSettingsMenu::ITEM_LIST, nullptr, &ModuleValue, nullptr, nullptr, &OpenEnable, 0},
    {kTextAnalogInputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, &Enabled, &AnalogInputs, 0},
    {kTextAnalogOutputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, &Enabled, &Outputs, 0},
    {kTextACRelays, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, &Enabled, &Relays, 0},
    {kTextDigitalOutputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, &Enabled, &Outputs1, 0},
    {kTextDigitalInputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, &Enabled, &DigitalInputs, 0},
};
// The 6 is the number of entries in kRows and has to change with the table.
const TSettingsMenu::MenuT kMenu = {kRows, 6, &Title, kIcon, false, false, 0, &Rebuilt};
}  // namespace

TUiStateExtIOSetup::TUiStateExtIOSetup() : TSettingsMenu(kMenu, SENSOR_PORT_1) {}

// Placed in the destructor, the refresh does not depend on which key closed the menu.
TUiStateExtIOSetup::~TUiStateExtIOSetup() { TIoTwin::Board(TIoTwin::TWIN_MODULE).Refresh(); }

TUiState* TUiStateExtIOSetup::RightSoftkeyButton() {
    // A menu left open after the lock closed opens nothing.
    if (!IsSecurityUnlocked()) {
        Beep();
        return nullptr;
    }
    return TSettingsMenu::RightSoftkeyButton();
}

void TUiStateExtIOSetup::RT5404SelectDataAcquire(TUiState* s) {
    // The list is set up on the first entry only, so a re-entry leaves the rows and the selection
    // as they are.
    if (s->Reentering()) return;
    auto* w = static_cast<TSelectListWin*>(s->Window());
    TSensorText::Title(w, TSensorText::Of(kTitle), kIcon);
    // A nonzero flag becomes 1, because the selected value has to match one of the values in
    // kEnableItems, 0 or 1.
    TAoEdit::Radio(w, kEnableItems, 2, genSettingsG.GetRT54KEnFlgStat() != 0 ? 1 : 0);
}

void TUiStateExtIOSetup::RT5404SelectDataCommit(TUiState* s) {
    const bool on = static_cast<TSelectListWin*>(s->Window())->SelectedTag() != 0;
    (void)genSettingsG.PutRT54KEnFlgStat(on ? 1 : 0);
}
