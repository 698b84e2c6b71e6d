/*
 * Supplies the two-row menu as constant tables and leaves its display and key handling to the
 * settings-menu base. Each row's callback makes a new screen, one for the internal board and one
 * for the module.
 */
#include "TUiStateIOSetup.h"

#include "TSensorText.h"
#include "TUiStateExtIOSetup.h"
#include "TUiStateIntIOSetup.h"
#include "TextIds.h"

namespace {
using R = TSettingsMenu::RowT;
constexpr u32 kTitle = 915;
constexpr u32 kIcon = 100;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTitle); }
TUiState* OpenInt(TSettingsMenu&, const R&) { return new TUiStateIntIOSetup(); }
TUiState* OpenExt(TSettingsMenu&, const R&) { return new TUiStateExtIOSetup(); }

const R kRows[] = {
    {kTextIntIo, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenInt, 0},
    {kTextExtIo, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenExt, 0},
};
// The 2 is the length of kRows, written by hand; a row added there needs it raised.
const TSettingsMenu::MenuT kMenu = {kRows, 2, &Title, kIcon, false, false, 0, nullptr};
}  // namespace

TUiStateIOSetup::TUiStateIOSetup() : TSettingsMenu(kMenu, SENSOR_PORT_1) {}

TUiStateIOSetup::~TUiStateIOSetup() = default;

TUiState* TUiStateIOSetup::NewIntIOSetup() { return new TUiStateIntIOSetup(); }
