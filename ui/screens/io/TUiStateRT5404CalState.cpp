/*
 * Supplies a calibration menu for the module's analog channels as a constant table. One word per
 * row says whether it is an input and which channel it is. Listed uses that word to ask the
 * program whether the channel is enabled, and Open uses it to choose the wizard.
 */
#include "TUiStateRT5404CalState.h"

#include "TPgmFile.h"
#include "TSensorText.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAoCalib.h"
#include "TUiStateIOSetup.h"
#include "TextIds.h"

namespace {
using R = TSettingsMenu::RowT;
constexpr u32 kTitle = 770;
constexpr u32 kIcon = 82;
constexpr u32 kInput = 0x100;  // the row's word: input (else output) and channel

TString Title(TSettingsMenu&) { return TSensorText::Of(kTitle); }
bool Listed(TSettingsMenu&, const R& r) {
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    // The low byte is the channel: 0x101 is input channel 1, and 2 is output channel 2.
    const u32 c = r.arg & 0xFFu;
    return ((r.arg & kInput) != 0 ? pgm->GetAIChanEn(c) : pgm->GetAOChanEn(c)) != 0;
}
TUiState* Open(TSettingsMenu&, const R& r) {
    if ((r.arg & kInput) != 0) return new TUiStateAiCalib(TIoTwin::TWIN_MODULE, r.arg & 0xFFu, nullptr);
    // No mask is needed here, since an output row's word is the bare channel, 0 to 2.
    return new TUiStateAoCalib(TIoTwin::TWIN_MODULE, r.arg, nullptr);
}

const R kRows[] = {
    {kTextAnalogInput1, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &Listed, nullptr, &Open, kInput | 0},
    {kTextAnalogInput2, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &Listed, nullptr, &Open, kInput | 1},
    {kTextAnalogOutput1, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &Listed, nullptr, &Open, 0},
    {kTextAnalogOutput2, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &Listed, nullptr, &Open, 1},
    {kTextAnalogOutput3, TSettingsMenu::ITEM_LIST, nullptr, nullptr, &Listed, nullptr, &Open, 2},
};
// The 5 covers all rows of kRows, enabled or not; Listed does the filtering.
const TSettingsMenu::MenuT kMenu = {kRows, 5, &Title, kIcon, false, false, 0, nullptr};
}  // namespace

TUiStateRT5404CalState::TUiStateRT5404CalState() : TSettingsMenu(kMenu, SENSOR_PORT_1) {}

TUiStateRT5404CalState::~TUiStateRT5404CalState() = default;
