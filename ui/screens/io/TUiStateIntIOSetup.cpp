#include "TUiStateIntIOSetup.h"

#include "TMfgSettings.h"
#include "TSensorText.h"
#include "TUiStateAoOutputs.h"
#include "TUiStateDISetup.h"
#include "TUiStateDoRelaySetup.h"
#include "TUiStateIOSetup.h"

namespace {
using R = TSettingsMenu::RowT;
constexpr u32 kTitle = 918;
constexpr u32 kIcon = 100;
constexpr u32 kFullModel = 1;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTitle); }
bool FullModel(TSettingsMenu&, const R&) { return mfgSettingsG.GetModelType() == kFullModel; }
TUiState* Outputs(TSettingsMenu&, const R&) { return new TUiStateAoOutputs(TIoTwin::TWIN_INTERNAL); }
// The analog input, relay and digital screens come with their own issue.
TUiState* StandIn(TSettingsMenu&, const R& r) { return TUiStateIOSetup::NewStandIn(r.tag); }
TUiState* Relays(TSettingsMenu&, const R&) { return new TUiStateDoRelaySetup(TUiStateDoRelaySetup::INT_RELAY); }
// The model is read again at the key press.
TUiState* Outputs1(TSettingsMenu& m, const R& r) {
    return FullModel(m, r) ? new TUiStateDoRelaySetup(TUiStateDoRelaySetup::INT_DO) : nullptr;
}
TUiState* Inputs(TSettingsMenu& m, const R& r) {
    return FullModel(m, r) ? new TUiStateDISetup(TIoTwin::TWIN_INTERNAL) : nullptr;
}

const R kRows[] = {
    {904, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &StandIn, 0},
    {523, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &Outputs, 0},
    {527, TSettingsMenu::ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &Relays, 0},
    {529, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &FullModel, nullptr, &Outputs1, 0},
    {531, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &FullModel, nullptr, &Inputs, 0},
};
const TSettingsMenu::MenuT kMenu = {kRows, 5, &Title, kIcon, false, false, 0, nullptr};
}  // namespace

TUiStateIntIOSetup::TUiStateIntIOSetup() : TSettingsMenu(kMenu, SENSOR_PORT_1) {}

TUiStateIntIOSetup::~TUiStateIntIOSetup() = default;
