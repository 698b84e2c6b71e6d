/*
 * Builds the advanced settings of one port as a tree of menus, choice lists and editors, driven by
 * static tables whose row args pick the next screen. The top menu holds a working program copy,
 * and the static callbacks of the screens above it reach that copy through m_this. Values are read
 * from the copy and choices written back to it, so a row shows an edit made on another screen
 * before anything is stored here. The top menu must therefore outlive every screen opened from it.
 */
#include "TUiStatePirelAdvance.h"

#include "PgmLimits.h"
#include "QAssert.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSensor.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TTextSpinner.h"
#include "TGuardedStep.h"
#include "TUiStatePirelCalib.h"
#include "TUiStatePortSettings.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStatePirelAdvance'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 112;
constexpr u32 kSelect = kTextSelect;
constexpr u32 kVelocity = 1;  // row arg / choice misc bit 8: the velocity filter

// The choices and editors, by row arg.
enum ChoiceT : u32 { CHOICE_LEVEL_FILTER, CHOICE_VEL_FILTER, CHOICE_NEG_TO_ZERO, CHOICE_CUTOUT };
// These values index m_editors, so a new editor needs its enumerator and its table entry at the
// same position.
enum EditorT : u32 { EDIT_MULTIPLIER, EDIT_LOW_LEVEL, EDIT_SUBSTITUTE };

template <u32 Id>
TString TitleOf(TSettingsMenu&) {
    return TSensorText::Of(Id);
}
template <u32 Id>
TString ChoiceTitle(u32) {
    return TSensorText::Of(Id);
}

// Each text id doubles as the item's tag. FilterType returns one of the same four ids, which is
// how the current setting matches an item and how ChooseFilter reads the pick.
const TChoiceList::ItemT kFilterTypes[] = {
    {kTextNone, kTextNone}, {kTextAverage, kTextAverage}, {kTextMedian380, kTextMedian380}, {kTextBoth, kTextBoth}};
const TChoiceList::ItemT kOnOff[] = {{kTextEnabled, 1}, {kTextDisabled, 0}};

// The order must agree with TUiStatePortSettings::GetFilterIndex, whose result less one is used as
// an index here. The zero closes the list.
const ELngMess kSizes[] = {static_cast<ELngMess>(kTextN3), static_cast<ELngMess>(kTextN5), static_cast<ELngMess>(kTextN7),
                           static_cast<ELngMess>(kTextN9), static_cast<ELngMess>(kTextN11), static_cast<ELngMess>(0)};

// Packs the port into the low byte and the velocity flag from bit 8 up, since a screen carries one
// misc value: port 2 with velocity 1 gives 0x102, which PortOf turns back into 2 and IsVelocity
// into 1. A port above 255 would spill into the flag.
u32 Misc(SensorPortT port, u32 velocity) { return static_cast<u32>(port) | (velocity << 8); }
u32 PortOf(u32 misc) { return misc & 0xFF; }
u32 IsVelocity(u32 misc) { return misc >> 8; }

f32 GetMult(const TPgmSettings& p, SensorPortT port) { return p.GetPirelSiteMultiplier(port); }
bool PutMult(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelSiteMultiplier(port, v); }
f32 MultMin(const TPgmSettings&, SensorPortT) { return PIREL_SITE_MULTIPLIER_MIN; }
f32 MultMax(const TPgmSettings&, SensorPortT) { return PIREL_SITE_MULTIPLIER_MAX; }
f32 GetCutout(const TPgmSettings& p, SensorPortT port) { return p.GetPirelLevelCutout(port); }
bool PutCutout(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelLevelCutout(port, v); }
f32 CutoutMin(const TPgmSettings&, SensorPortT) { return PIREL_LOW_LVL_CUTOUT_MIN; }
f32 CutoutMax(const TPgmSettings&, SensorPortT) { return PIREL_LOW_LVL_CUTOUT_MAX; }
f32 GetSub(const TPgmSettings& p, SensorPortT port) { return p.GetPirelVelSubstitute(port); }
bool PutSub(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutPirelVelSubstitute(port, v); }
f32 SubMin(const TPgmSettings&, SensorPortT) { return PIREL_SUB_VELOCITY_MIN; }
f32 SubMax(const TPgmSettings&, SensorPortT) { return PIREL_SUB_VELOCITY_MAX; }

// Takes the result of a write to the copy, so that a refused value raises an assertion instead of
// passing unnoticed.
void Put(bool ok) {
    if (!ok) Q_FAIL(kModule);
}
}  // namespace

// The live top menu, or null when there is none. Table callbacks are static and get only the menu
// or list they were called for, so this is their way to the shared copy.
TUiStatePirelAdvance* TUiStatePirelAdvance::m_this = nullptr;

using M = TUiStatePirelAdvance;

// Row args: OpenMenu takes the menu's index below; OpenChoice a ChoiceT;
// OpenEditor an EditorT; the filter rows 0 (level) or 1 (velocity).
const TSettingsMenu::RowT M::m_topRows[] = {
    {kTextRT5100Level, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 1},
    {kTextRt5100Velocity, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 2},
};
const TSettingsMenu::RowT M::m_levelRows[] = {
    {kTextFilter, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 3},
};
// The OpenMenu args are positions in kMenus, not row numbers: 5 is the site multiplier menu, 6 the
// cutout menu and 4 the velocity filter menu.
const TSettingsMenu::RowT M::m_velocityRows[] = {
    {kTextNegToZero, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenChoice, CHOICE_NEG_TO_ZERO},
    {kTextMultiplier, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 5},
    {kTextCutoutMenu, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 6},
    {kTextFilter, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 4},
};
const TSettingsMenu::RowT M::m_levelFilterRows[] = {
    {kTextType, ITEM_LIST, nullptr, &FilterTypeValue, nullptr, nullptr, &OpenChoice, CHOICE_LEVEL_FILTER},
    {kTextSize, ITEM_LIST, nullptr, &FilterSizeValue, &HasFilter, nullptr, &OpenFilterSize, 0},
};
// The two args come from different sets, a ChoiceT in the type row and a velocity flag in the size
// row. CHOICE_VEL_FILTER and kVelocity are both 1, but each callback tests its own meaning.
const TSettingsMenu::RowT M::m_velFilterRows[] = {
    {kTextType, ITEM_LIST, nullptr, &FilterTypeValue, nullptr, nullptr, &OpenChoice, CHOICE_VEL_FILTER},
    {kTextSize, ITEM_LIST, nullptr, &FilterSizeValue, &HasFilter, nullptr, &OpenFilterSize, kVelocity},
};
const TSettingsMenu::RowT M::m_siteRows[] = {
    {kTextMultiplier, ITEM_LIST, nullptr, &MultiplierValue, nullptr, nullptr, &OpenEditor, EDIT_MULTIPLIER},
    {kTextCalibrateMultiplier, ITEM_LIST, &CalibrateLabel, nullptr, nullptr, &PirelDetected, &OpenCalibration, 0},
};
const TSettingsMenu::RowT M::m_cutoutRows[] = {
    {kTextCutout, ITEM_LIST, nullptr, &CutoutValue, nullptr, nullptr, &OpenChoice, CHOICE_CUTOUT},
    {kTextLowLevel, ITEM_LIST, nullptr, &LowLevelValue, &CutoutOn, nullptr, &OpenEditor, EDIT_LOW_LEVEL},
    {kTextSubstitute, ITEM_LIST, nullptr, &SubstituteValue, &CutoutOn, nullptr, &OpenEditor, EDIT_SUBSTITUTE},
};

// Gives a table and its row count together. It works on true arrays only; with a pointer, sizeof
// would yield a wrong count.
#define ROWS(r) r, sizeof(r) / sizeof(r[0])
const TSettingsMenu::MenuT M::m_top = {ROWS(m_topRows), &TitleOf<kTextAdvanced>, kIcon, false, true, 0, nullptr};
const TSettingsMenu::MenuT M::m_levelMenu = {ROWS(m_levelRows), &TitleOf<kTextRT5100Level>, kIcon, false, false, 0, nullptr};
const TSettingsMenu::MenuT M::m_velocityMenu = {ROWS(m_velocityRows), &TitleOf<kTextRt5100Velocity>, kIcon, false, false,
                                                0, nullptr};
const TSettingsMenu::MenuT M::m_levelFilterMenu = {ROWS(m_levelFilterRows), &TitleOf<kTextFilter>, kIcon, false, false,
                                                   0, nullptr};
const TSettingsMenu::MenuT M::m_velFilterMenu = {ROWS(m_velFilterRows), &TitleOf<kTextFilter>, kIcon, false, false,
                                                 0, nullptr};
const TSettingsMenu::MenuT M::m_siteMenu = {ROWS(m_siteRows), &TitleOf<kTextMultiplier>, kIcon, false, false, 0,
                                            nullptr};
const TSettingsMenu::MenuT M::m_cutoutMenu = {ROWS(m_cutoutRows), &TitleOf<kTextCutoutMenu>, kIcon, false, false, 0,
                                              nullptr};
#undef ROWS

// Indexed by ChoiceT, so the order must follow that enum. The two filter entries are alike because
// the list's misc value, not the entry, tells level from velocity. The item counts 4 and 2 are
// written by hand and must follow kFilterTypes and kOnOff.
const TChoiceList::DefT M::m_choices[] = {
    {&ChoiceTitle<kTextFilter>, kIcon, kFilterTypes, 4, &CurrentFilter, &ChooseFilter, true, 0, kSelect},
    {&ChoiceTitle<kTextFilter>, kIcon, kFilterTypes, 4, &CurrentFilter, &ChooseFilter, true, 0, kSelect},
    // The list window's own prompts here.
    {&ChoiceTitle<kTextNegToZero>, kIcon, kOnOff, 2, &CurrentNegToZero, &ChooseNegToZero, true, 0, kSelect,
     kTextBack},
    {&ChoiceTitle<kTextCutoutMenu>, kIcon, kOnOff, 2, &CurrentCutout, &ChooseCutout, true, 0, kSelect},
};

// Indexed by EditorT. The accessors take the program as an argument instead of calling Copy(), so
// an editor works on whatever holder OpenEditor passes to it.
const TValueEditor::DefT M::m_editors[] = {
    {kTextMultiplier, 419, PARAM_TYPE_COUNT, 2, &GetMult, &PutMult, &MultMin, &MultMax},
    {kTextCutoutMenu, 417, PARAM_LEVEL, 2, &GetCutout, &PutCutout, &CutoutMin, &CutoutMax},
    {kTextSubstitute, 418, PARAM_VELOCITY, 2, &GetSub, &PutSub, &SubMin, &SubMax},
};

// A second top menu while one is alive raises an assertion, because both would share m_this.
TUiStatePirelAdvance::TUiStatePirelAdvance(SensorPortT port) : TSettingsMenu(m_top, port) {
    if (m_this != nullptr) Q_FAIL(kModule);
    m_this = this;
}

TUiStatePirelAdvance::~TUiStatePirelAdvance() {
    // Clears the pointer only if it still names this object, so destroying an older menu can't cut
    // a newer one off from its copy.
    if (m_this == this) m_this = nullptr;
}

// Gives null when no top menu is alive or it has no holder. Copy() dereferences the result
// unchecked, so code that may run outside the menus must call this and test it.
TPgmSettings* TUiStatePirelAdvance::MyPgm() {
    return m_this != nullptr && m_this->Holder() != nullptr ? m_this->Holder()->Pgm() : nullptr;
}

// The submenus live above the top menu, so the copy is there while they are.
TPgmSettings& TUiStatePirelAdvance::Copy() { return *MyPgm(); }

TUiState* TUiStatePirelAdvance::OpenMenu(TSettingsMenu& m, const RowT& r) {
    // The order is fixed by the OpenMenu args in the row tables: arg 3 opens the level filter
    // menu. Inserting a menu in the middle means renumbering those rows; r.arg isn't
    // range-checked.
    static const MenuT* const kMenus[] = {&m_top,           &m_levelMenu, &m_velocityMenu, &m_levelFilterMenu,
                                          &m_velFilterMenu, &m_siteMenu,  &m_cutoutMenu};
    return new TSettingsMenu(*kMenus[r.arg], m.Port());
}

TUiState* TUiStatePirelAdvance::OpenChoice(TSettingsMenu& m, const RowT& r) {
    // Only the velocity filter choice sets the flag; the negative-to-zero and cutout choices pass
    // 0 and read just the port.
    return new TChoiceList(m_choices[r.arg], Misc(m.Port(), r.arg == CHOICE_VEL_FILTER ? 1 : 0));
}

TUiState* TUiStatePirelAdvance::OpenEditor(TSettingsMenu& m, const RowT& r) {
    // The editor is given the top menu's holder, so its edit lands in the same copy that the value
    // rows read.
    return new TValueEditor(m_editors[r.arg], m.Port(), m_this->Holder());
}

TUiState* TUiStatePirelAdvance::OpenCalibration(TSettingsMenu& m, const RowT&) {
    // Home: the velocity menu under the site multiplier menu.
    return TUiStatePirelCalib::CreateVelocityCalWizard(m.Port(), m.PreviousState());
}

// Folds two independent enable flags into one text id: average 1 and median 0 give kTextAverage,
// both 1 give kTextBoth, both 0 give kTextNone. Any nonzero velocity reads the velocity pair, zero
// the level pair.
u32 TUiStatePirelAdvance::FilterType(u32 port, u32 velocity) {
    const TPgmSettings& p = Copy();
    const bool avg = (velocity != 0 ? p.GetPirelVAvgFilterEn(port) : p.GetPirelLAvgFilterEn(port)) != 0;
    const bool median = (velocity != 0 ? p.GetPirelVMedianFilterEn(port) : p.GetPirelLMedianFilterEn(port)) != 0;
    return avg && median ? kTextBoth : avg ? kTextAverage : median ? kTextMedian380 : kTextNone;
}

// Serves the type rows, whose arg is a ChoiceT. With both filters on it joins the two filter names
// with a comma instead of using the kTextBoth text that the choice list shows.
TString TUiStatePirelAdvance::FilterTypeValue(TSettingsMenu& m, const RowT& r) {
    switch (FilterType(m.Port(), r.arg == CHOICE_VEL_FILTER ? 1 : 0)) {
        case kTextBoth: {
            TString s = TSensorText::Of(kTextAverage);
            s.Append(TString::COMMA_SPACE);
            s.Append(TSensorText::Of(kTextMedian380));
            return s;
        }
        case kTextAverage: return TSensorText::Of(kTextAverage);
        case kTextMedian380: return TSensorText::Of(kTextMedian380);
        default: return TSensorText::Of(kTextNone);
    }
}

bool TUiStatePirelAdvance::HasFilter(TSettingsMenu& m, const RowT& r) {
    // The size rows carry the velocity flag itself as arg, so it goes straight through with no
    // comparison to a ChoiceT.
    return FilterType(m.Port(), r.arg) != kTextNone;
}

TString TUiStatePirelAdvance::FilterSizeValue(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const u32 size = r.arg != 0 ? p.GetPirelVelFilterSize(m.Port()) : p.GetPirelLvlFilterSize(m.Port());
    return TString(static_cast<unsigned long>(size), 0UL);
}

TString TUiStatePirelAdvance::MultiplierValue(TSettingsMenu& m, const RowT&) {
    return TSensorUnits::Number(Copy().GetPirelSiteMultiplier(m.Port()), 2);
}

TString TUiStatePirelAdvance::CalibrateLabel(TSettingsMenu&, const RowT&) {
    TString s = TSensorText::Of(kTextCalibrateMultiplier);
    s.Append(TString::DOTS);
    return s;
}

bool TUiStatePirelAdvance::PirelDetected(TSettingsMenu& m, const RowT&) {
    // Asks what sensor is on the port, not what the program is set up for, so the calibration row
    // depends on the hardware.
    return TSensor::GetSensorType(m.Port()) == SENSOR_PIREL;
}

// Used both as the condition of the two rows below the cutout row and by CutoutValue for its text,
// so they can't disagree.
bool TUiStatePirelAdvance::CutoutOn(TSettingsMenu& m, const RowT&) {
    return Copy().GetPirelLevelCutoutEn(m.Port()) != 0;
}

TString TUiStatePirelAdvance::CutoutValue(TSettingsMenu& m, const RowT& r) {
    return TSensorText::Of(CutoutOn(m, r) ? kTextEnabled : kTextDisabled);
}

// Shown on the editor's path, as the edit will read it.
TString TUiStatePirelAdvance::LowLevelValue(TSettingsMenu& m, const RowT&) {
    const TPgmSettings& p = Copy();
    // The copy keeps the level in its own unit. The number and the unit text are both derived from
    // the same copy's user unit, so they stay in step when that unit changes.
    TString s = TSensorUnits::Number(TSensorUnits::ToUser(p, PARAM_LEVEL, p.GetPirelLevelCutout(m.Port())),
                                     TSensorUnits::Decimals(PARAM_LEVEL));
    s.Append(TString(L" "));
    s.Append(TSensorUnits::UnitText(TSensorUnits::UserUnit(p, PARAM_LEVEL)));
    return s;
}

TString TUiStatePirelAdvance::SubstituteValue(TSettingsMenu& m, const RowT&) {
    const TPgmSettings& p = Copy();
    TString s = TSensorUnits::Number(TSensorUnits::ToUser(p, PARAM_VELOCITY, p.GetPirelVelSubstitute(m.Port())),
                                     TSensorUnits::Decimals(PARAM_VELOCITY));
    s.Append(TString(L" "));
    s.Append(TSensorUnits::UnitText(TSensorUnits::UserUnit(p, PARAM_VELOCITY)));
    return s;
}

u32 TUiStatePirelAdvance::CurrentFilter(u32 misc) { return FilterType(PortOf(misc), IsVelocity(misc)); }

// Splits the tag back into the two flags, the reverse of FilterType: kTextBoth sets both,
// kTextNone clears both. Both flags are written on each choice, so an earlier filter can't stay on
// beside the new one.
TUiState* TUiStatePirelAdvance::ChooseFilter(TChoiceList& list, u32 tag) {
    const u32 port = PortOf(list.MiscData());
    const u8 avg = tag == kTextAverage || tag == kTextBoth ? 1 : 0;
    const u8 median = tag == kTextMedian380 || tag == kTextBoth ? 1 : 0;
    TPgmSettings& p = Copy();
    if (IsVelocity(list.MiscData()) != 0) {
        Put(p.PutPirelVAvgFilterEn(port, avg) && p.PutPirelVMedianFilterEn(port, median));
    } else {
        Put(p.PutPirelLAvgFilterEn(port, avg) && p.PutPirelLMedianFilterEn(port, median));
    }
    return nullptr;
}

u32 TUiStatePirelAdvance::CurrentNegToZero(u32 misc) {
    // Reduced to 1 or 0 because those are the tags in kOnOff; the masked bit itself need not equal
    // 1.
    return (Copy().GetPirelOptionsFlag(PortOf(misc)) & kNegToZeroBit) != 0 ? 1 : 0;
}

TUiState* TUiStatePirelAdvance::ChooseNegToZero(TChoiceList& list, u32 tag) {
    const u32 port = PortOf(list.MiscData());
    // The word holds other options too, so it is read first and only the one bit is set or cleared
    // before it goes back.
    const u32 word = Copy().GetPirelOptionsFlag(port);
    Put(Copy().PutPirelOptionsFlag(port, tag != 0 ? (word | kNegToZeroBit) : (word & ~kNegToZeroBit)));
    return nullptr;
}

u32 TUiStatePirelAdvance::CurrentCutout(u32 misc) { return Copy().GetPirelLevelCutoutEn(PortOf(misc)) != 0 ? 1 : 0; }

TUiState* TUiStatePirelAdvance::ChooseCutout(TChoiceList& list, u32 tag) {
    // The tag comes from kOnOff and is 1 or 0, so the narrowing loses nothing. The low level and
    // substitute values stay in the copy when the cutout is disabled.
    Put(Copy().PutPirelLevelCutoutEn(PortOf(list.MiscData()), static_cast<u8>(tag)));
    return nullptr;
}

TUiState* TUiStatePirelAdvance::OpenFilterSize(TSettingsMenu& m, const RowT& r) {
    auto* s = new TGuardedStep(new TNumericWin(0), &FilterSizeDataAcquire, &FilterSizeDataCommit, nullptr,
                                      nullptr);
    // The step's callbacks get no row, so port and velocity flag travel in the misc value. Without
    // it they couldn't tell which size to read or write.
    s->MiscData(Misc(m.Port(), r.arg));
    return s;
}

void TUiStatePirelAdvance::FilterSizeDataAcquire(TUiState* s) {
    // On re-entry the window is already filled; setting it up again would replace the spinner and
    // lose the user's selection.
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    const u32 port = PortOf(s->MiscData());
    const TPgmSettings& p = Copy();
    const u32 size = IsVelocity(s->MiscData()) != 0 ? p.GetPirelVelFilterSize(port) : p.GetPirelLvlFilterSize(port);
    w->ClientColor(kColour);
    w->Heading(TSensorText::Of(kTextSizeHeading));
    TSensorText::Title(w, TSensorText::Of(kTextSize), kIcon);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    // A stored 0 (no size yet) opens at the first option.
    const u32 found = TUiStatePortSettings::GetFilterIndex(size);
    // GetFilterIndex counts from 1 and the spinner from 0, so a result of 3 selects index 2. The
    // test for 0 matters because the type is unsigned: 0 - 1 would wrap and, cast to 16 bits,
    // become 65535.
    const u32 ix = found == 0 ? 0 : found - 1;
    w->Spinner(new TTextSpinner(kSizes, static_cast<unsigned short>(ix), static_cast<ELngMess>(0)), 0);
}

void TUiStatePirelAdvance::FilterSizeDataCommit(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    auto* spin = dynamic_cast<TTextSpinner*>(w->Spinner());
    if (spin == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const u32 port = PortOf(s->MiscData());
    // The spinner yields a text id, not a number. Despite the name of the call, its result is
    // stored directly as the filter size.
    const u8 size = static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(static_cast<u32>(spin->CurrentStringID())));
    TPgmSettings& p = Copy();
    // Writes to the working copy, so the size row shows the new value when its menu is drawn from
    // that copy again.
    Put(IsVelocity(s->MiscData()) != 0 ? p.PutPirelVelFilterSize(port, size) : p.PutPirelLvlFilterSize(port, size));
}
