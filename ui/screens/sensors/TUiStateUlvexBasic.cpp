/*
 * Edits mounting, sediment and level offset of one port on the menu's copy of the program, and
 * starts the level-adjust calibration. The value editors receive the copy's holder directly. The
 * mounting list and the calibration wizard fetch the copy through the static MyPgm instead, so the
 * menu registers itself when built and unregisters when destroyed.
 */
#include "TUiStateUlvexBasic.h"

#include "PgmLimits.h"
#include "QAssert.h"
#include "TChoiceList.h"
#include "TPgmCopyHolder.h"
#include "TPortReadiness.h"
#include "TSensor.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStateUlvexCalib.h"
#include "TValueEditor.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateUlvexBasic'";
constexpr u32 kIcon = 100;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextTitle); }

TString TypeValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensorText::Of(m.Pgm().GetUlvexSensorType(m.Port()) != 0 ? kTextInPipe : kTextDownlooking);
}
TString SedimentValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensorUnits::Display(m.Pgm(), PARAM_LEVEL, m.Pgm().GetUlvexSediment(m.Port()), TSensorUnits::kParamDecimals);
}
TString OffsetValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensorUnits::Display(m.Pgm(), PARAM_LEVEL, m.Pgm().GetUlvexLvlAdjust(m.Port()), TSensorUnits::kParamDecimals);
}
// A label function replaces the plain text id because the dots have to be appended to the
// translated text.
TString AdjustLabel(TSettingsMenu&, const TSettingsMenu::RowT&) {
    TString s = TSensorText::Of(kTextAdjust);
    s.Append(TString::DOTS);
    return s;
}
// Only with an RT5200 answering at the port, and its companion port settled.
bool AdjustEnabled(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensor::GetSensorType(m.Port()) == SENSOR_ULVEX && TPortReadiness::IsCompanionSettled(m.Port());
}

f32 GetSediment(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexSediment(port); }
// Sediment and level offset are stored just as they are entered. The in-pipe offset applies to
// distances only.
bool PutSediment(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexSediment(port, v); }
f32 SedimentMin(const TPgmSettings&, SensorPortT) { return ULVEX_SEDIMENT_MIN; }
f32 SedimentMax(const TPgmSettings&, SensorPortT) { return ULVEX_SEDIMENT_MAX; }
f32 GetOffset(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexLvlAdjust(port); }
bool PutOffset(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexLvlAdjust(port, v); }
f32 OffsetMin(const TPgmSettings&, SensorPortT) { return ULVEX_LVL_OFFSET_MIN; }
f32 OffsetMax(const TPgmSettings&, SensorPortT) { return ULVEX_LVL_OFFSET_MAX; }

// The parameter type is the one SedimentValue uses for its row, so the editor and the row treat
// the value as the same kind of quantity.
const TValueEditor::DefT kSediment = {kTextSediment, 289, PARAM_LEVEL, 2, &GetSediment, &PutSediment,
                                      &SedimentMin, &SedimentMax};
const TValueEditor::DefT kOffset = {kTextOffset, 290, PARAM_LEVEL, 2, &GetOffset, &PutOffset, &OffsetMin, &OffsetMax};

TString TypeTitle(u32) { return TSensorText::Of(kTextSensorType); }
// Gives the tag of the entry to preselect, which has to be one of the tags in kTypes. It is 0 when
// no menu is open.
u32 TypeCurrent(u32 port) {
    const TPgmSettings* p = TUiStateUlvexBasic::MyPgm();
    return p != nullptr && p->GetUlvexSensorType(port) == 1 ? 1 : 0;
}
// The mounting set here decides whether the advanced menu and the calibration take 5.25 off the
// distances they show. A closed menu or a refused write raises the assertion.
TUiState* TypeChoose(TChoiceList& list, u32 tag) {
    TPgmSettings* p = TUiStateUlvexBasic::MyPgm();
    if (p == nullptr || !p->PutUlvexSensorType(list.MiscData(), static_cast<u8>(tag))) Q_FAIL(kModule);
    return nullptr;
}
const TChoiceList::ItemT kTypes[] = {{kTextDownlooking, 0}, {kTextInPipe, 1}};
const TChoiceList::DefT kType = {&TypeTitle, kIcon, kTypes, 2, &TypeCurrent, &TypeChoose, true, 0,
                                 kTextSelect};

}  // namespace

TUiStateUlvexBasic* TUiStateUlvexBasic::m_open = nullptr;

// The last field is 0 throughout, since each row has its own opener and none of them reads it.
// Only the adjust row can be disabled, through AdjustEnabled.
const TSettingsMenu::RowT TUiStateUlvexBasic::m_rows[] = {
    {kTextSensorType, ITEM_LIST, nullptr, &TypeValue, nullptr, nullptr, &OpenMounting, 0},
    {kTextSediment, ITEM_LIST, nullptr, &SedimentValue, nullptr, nullptr, &OpenSediment, 0},
    {kTextOffset, ITEM_LIST, nullptr, &OffsetValue, nullptr, nullptr, &OpenOffset, 0},
    {kTextAdjust, ITEM_ARROW, &AdjustLabel, nullptr, nullptr, &AdjustEnabled, &OpenAdjust, 0},
};

const TSettingsMenu::MenuT TUiStateUlvexBasic::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                         true, true, 0, nullptr};

TUiStateUlvexBasic::TUiStateUlvexBasic(SensorPortT port) : TSettingsMenu(m_menu, port) {
    // MyPgm can serve only one menu. A second one would make the mounting list and the wizard
    // write into the wrong copy.
    if (m_open != nullptr) Q_FAIL(kModule);
    m_open = this;
}

TUiStateUlvexBasic::~TUiStateUlvexBasic() {
    // The check keeps a menu from clearing a pointer that has since been taken over by another.
    if (m_open == this) m_open = nullptr;
}

TPgmSettings* TUiStateUlvexBasic::MyPgm() { return m_open != nullptr ? m_open->Holder()->Pgm() : nullptr; }

// The port travels as the list's misc data and comes back in TypeCurrent and TypeChoose.
TUiState* TUiStateUlvexBasic::OpenMounting(TSettingsMenu& m, const RowT&) { return new TChoiceList(kType, m.Port()); }

TUiState* TUiStateUlvexBasic::OpenSediment(TSettingsMenu& m, const RowT&) {
    return new TValueEditor(kSediment, m.Port(), m.Holder());
}

TUiState* TUiStateUlvexBasic::OpenOffset(TSettingsMenu& m, const RowT&) {
    return new TValueEditor(kOffset, m.Port(), m.Holder());
}

TUiState* TUiStateUlvexBasic::OpenAdjust(TSettingsMenu& m, const RowT&) {
    // The 1 asks the wizard to work on this menu's copy, so that the two do not edit separate
    // copies of the same program. No home is given, so the wizard takes it when the user starts
    // the measurement.
    return TUiStateUlvexCalib::CreateLevelAdjustWizard(m.Port(), nullptr, 1);
}
