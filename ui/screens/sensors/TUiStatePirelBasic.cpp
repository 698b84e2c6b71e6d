/*
 * Drives one settings menu from tables: a row names a function that formats its value and one that
 * opens a chooser or an editor. The editors reach the settings through small port accessors, while
 * the chooser's callbacks get no menu and so find the open copy through MyPgm. That path needs the
 * one live instance, which the constructor records in m_this and the destructor clears. Edits go
 * to the menu's held copy, not straight to the live program.
 */
#include "TUiStatePirelBasic.h"

#include "PgmLimits.h"
#include "QAssert.h"
#include "TPgmCopyHolder.h"
#include "TPgmSettings.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStatePirelSetup.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStatePirelBasic'";
constexpr u32 kIcon = 100;
constexpr u32 kBit = TUiStatePirelSetup::kReversedBit;

TString MenuTitle(TSettingsMenu&) { return TSensorText::Of(kTextTitle); }

f32 GetOffset(const TPgmSettings& p, SensorPortT port) { return p.GetPirelSensorOffset(port); }
bool PutOffset(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelSensorOffset(port, v); }
f32 GetSediment(const TPgmSettings& p, SensorPortT port) { return p.GetPirelSediment(port); }
bool PutSediment(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelSediment(port, v); }
f32 GetLvlCal(const TPgmSettings& p, SensorPortT port) { return p.GetPirelLvlCal(port); }
bool PutLvlCal(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelLvlCal(port, v); }
// The limits are constants, so the program and port are ignored; the parameters are there to fit
// the function pointers in the editor table.
f32 OffsetMin(const TPgmSettings&, SensorPortT) { return PIREL_SNSR_OFFSET_MIN; }
f32 OffsetMax(const TPgmSettings&, SensorPortT) { return PIREL_SNSR_OFFSET_MAX; }
f32 SedimentMin(const TPgmSettings&, SensorPortT) { return PIREL_SEDIMENT_MIN; }
f32 SedimentMax(const TPgmSettings&, SensorPortT) { return PIREL_SEDIMENT_MAX; }
f32 LvlCalMin(const TPgmSettings&, SensorPortT) { return PIREL_LVL_CAL_MIN; }
f32 LvlCalMax(const TPgmSettings&, SensorPortT) { return PIREL_LVL_CAL_MAX; }

// The second value is the tag: CurrentDirection returns it to mark the present choice and
// ChooseDirection receives it back, so 1 has to stay the reversed direction in all three.
const TChoiceList::ItemT kDirections[] = {{kTextNormal, 0}, {kTextReversed, 1}};
}  // namespace

TUiStatePirelBasic* TUiStatePirelBasic::m_this = nullptr;

// Rows 225, 223 and 224 edit m_editors[arg].
const TSettingsMenu::RowT TUiStatePirelBasic::m_rows[] = {
    {kTextDirection, ITEM_LIST, nullptr, &DirectionValue, nullptr, nullptr, &OpenDirection, 0},
    {kTextSensorOffset, ITEM_LIST, nullptr, &LevelValue, nullptr, nullptr, &OpenEditor, 0},
    {kTextSediment, ITEM_LIST, nullptr, &LevelValue, nullptr, nullptr, &OpenEditor, 1},
    {kTextOffset, ITEM_LIST, nullptr, &LevelValue, nullptr, nullptr, &OpenEditor, 2},
};

const TSettingsMenu::MenuT TUiStatePirelBasic::m_menu = {
    m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &MenuTitle, kIcon, false, true, 0, nullptr};

// The order is bound to the arg column of m_rows: 0 sensor offset, 1 sediment, 2 level offset.
// Moving an entry alone would make a row show and edit another row's value.
const TValueEditor::DefT TUiStatePirelBasic::m_editors[] = {
    {kTextSensorOffset, 291, PARAM_LEVEL, 2, &GetOffset, &PutOffset, &OffsetMin, &OffsetMax},
    {kTextSediment, 289, PARAM_LEVEL, 2, &GetSediment, &PutSediment, &SedimentMin, &SedimentMax},
    {kTextOffset, 290, PARAM_LEVEL, 2, &GetLvlCal, &PutLvlCal, &LvlCalMin, &LvlCalMax},
};

const TChoiceList::DefT TUiStatePirelBasic::m_direction = {
    &DirectionTitle, kIcon, kDirections, 2, &CurrentDirection, &ChooseDirection, true, 0, kTextSelect};

TUiStatePirelBasic::TUiStatePirelBasic(SensorPortT port) : TSettingsMenu(m_menu, port) {
    // Only one such menu may be open at a time, because the direction callbacks can reach just the
    // copy that m_this leads to.
    if (m_this != nullptr) Q_FAIL(kModule);
    m_this = this;
}

TUiStatePirelBasic::~TUiStatePirelBasic() {
    // Cleared only by the instance it points to, so destroying another one does not cut off the
    // current menu.
    if (m_this == this) m_this = nullptr;
}

TPgmSettings* TUiStatePirelBasic::MyPgm() {
    return m_this != nullptr && m_this->Holder() != nullptr ? m_this->Holder()->Pgm() : nullptr;
}

TString TUiStatePirelBasic::DirectionValue(TSettingsMenu& m, const RowT&) {
    return TSensorText::Of((m.Pgm().GetPirelOptionsFlag(m.Port()) & kBit) != 0 ? kTextReversed : kTextNormal);
}

TString TUiStatePirelBasic::LevelValue(TSettingsMenu& m, const RowT& r) {
    const TValueEditor::DefT& d = m_editors[r.arg];
    return TSensorUnits::Display(m.Pgm(), PARAM_LEVEL, d.get(m.Pgm(), m.Port()), TSensorUnits::kParamDecimals);
}

TUiState* TUiStatePirelBasic::OpenDirection(TSettingsMenu& m, const RowT&) {
    return new TChoiceList(m_direction, m.Port());
}

TUiState* TUiStatePirelBasic::OpenEditor(TSettingsMenu& m, const RowT& r) {
    return new TValueEditor(m_editors[r.arg], m.Port(), m.Holder());
}

TString TUiStatePirelBasic::DirectionTitle(u32) { return TSensorText::Of(kTextDirection); }

u32 TUiStatePirelBasic::CurrentDirection(u32 port) {
    TPgmSettings* p = MyPgm();
    // Without an open copy the answer is 0, the tag of the normal direction.
    return p != nullptr && (p->GetPirelOptionsFlag(port) & kBit) != 0 ? 1 : 0;
}

TUiState* TUiStatePirelBasic::ChooseDirection(TChoiceList& list, u32 tag) {
    TPgmSettings* p = MyPgm();
    if (p == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    // The list carries the port that OpenDirection gave it.
    const u32 port = list.MiscData();
    const u32 word = p->GetPirelOptionsFlag(port);
    // Only the direction bit changes; the port's other option flags are written back as they were
    // read.
    if (!p->PutPirelOptionsFlag(port, tag != 0 ? (word | kBit) : (word & ~kBit))) Q_FAIL(kModule);
    return nullptr;
}
