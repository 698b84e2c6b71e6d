/*
 * Supplies the internal board's menu as constant tables that the settings-menu base works from.
 * Three rows carry no condition, while the two digital rows name FullModel as theirs. The
 * callbacks of those two rows ask FullModel again before they make a screen, so listing and
 * opening follow the same test.
 */
#include "TUiStateIntIOSetup.h"

#include "TMfgSettings.h"
#include "TSensorText.h"
#include "TUiStateAiInputs.h"
#include "TUiStateAoOutputs.h"
#include "TUiStateDISetup.h"
#include "TUiStateDoRelaySetup.h"
#include "TextIds.h"

namespace {
using R = TSettingsMenu::RowT;
constexpr u32 kTitle = 918;
constexpr u32 kIcon = 100;
constexpr u32 kFullModel = 1;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTitle); }
// Shared by the row table and by the openers of the digital rows, so a change here alters both.
bool FullModel(TSettingsMenu&, const R&) { return mfgSettingsG.GetModelType() == kFullModel; }
TUiState* AnalogInputs(TSettingsMenu&, const R&) { return new TUiStateAiInputs(TIoTwin::TWIN_INTERNAL); }
TUiState* Outputs(TSettingsMenu&, const R&) { return new TUiStateAoOutputs(TIoTwin::TWIN_INTERNAL); }
TUiState* Relays(TSettingsMenu&, const R&) { return new TUiStateDoRelaySetup(TUiStateDoRelaySetup::INT_RELAY); }
// The model is read again at the key press.
TUiState* Outputs1(TSettingsMenu& m, const R& r) {
    return FullModel(m, r) ? new TUiStateDoRelaySetup(TUiStateDoRelaySetup::INT_DO) : nullptr;
}
// Like the digital outputs: null, and so no new screen, when the model is no longer the full one.
TUiState* DigitalInputs(TSettingsMenu& m, const R& r) {
    return FullModel(m, r) ? new TUiStateDISetup(TIoTwin::TWIN_INTERNAL) : nullptr;
}

const R kRows[] = {
    {kTextAnalogInput, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &AnalogInputs, 0},
    {kTextAnalogOutputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &Outputs, 0},
    {kTextACRelays, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &Relays, 0},
    {kTextDigitalOutputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &FullModel, nullptr, &Outputs1, 0},
    {kTextDigitalInputs, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &FullModel, nullptr, &DigitalInputs, 0},
};
// The 5 counts the rows of kRows before FullModel is applied, so it stays 5 for each model.
const TSettingsMenu::MenuT kMenu = {kRows, 5, &Title, kIcon, false, false, 0, nullptr};
}  // namespace

TUiStateIntIOSetup::TUiStateIntIOSetup() : TSettingsMenu(kMenu, SENSOR_PORT_1) {}

TUiStateIntIOSetup::~TUiStateIntIOSetup() = default;
