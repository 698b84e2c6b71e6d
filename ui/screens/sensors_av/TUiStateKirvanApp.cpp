/*
 * Builds the advanced settings menu of one Kir-Van port as a single flat list of rows. A row's arg
 * selects an entry of m_editors or of m_filters, depending on which handler the row names, and the
 * matching value function reads the same setting to show it. The handlers are static and share the
 * settings copy reached through m_slot, so they may run only while the menu is open.
 */
#include "TUiStateKirvanApp.h"

#include "PgmLimits.h"
#include "TPgmSettings.h"
#include "TSensorUnits.h"
#include "TUiStatePortSettings.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

// The two styles differ only in the fifth field: this one goes to the velocity and level editors,
// kCount to NOH and NOL.
const TValueEditor::StyleT kNumeric = {112, kTextCancel, kTextOk, 15, 1, true, false};
const TValueEditor::StyleT kCount = {112, kTextCancel, kTextOk, 15, 0, true, false};

// The velocity pairs bound each other inside the shared limits.
constexpr f32 kLo = KIRVAN_APP_SETTINGS_VAL_MIN;
// Both the FFT limits and the velocity cutouts use kLo and kHi, so a change here moves the range
// of four editors.
constexpr f32 kHi = KIRVAN_APP_SETTINGS_VAL_MAX;
f32 PairLo(CPgm, SensorPortT) { return kLo; }
f32 PairHi(CPgm, SensorPortT) { return kHi; }
// The low level cutout is bounded by this pair too, although it is a level and the names speak of
// velocity.
f32 SubLo(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MIN; }
f32 SubHi(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MAX; }
f32 NohLo(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_NOH_VAL_MIN; }
f32 NohHi(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_NOH_VAL_MAX; }
f32 NolLo(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_NOL_VAL_MIN; }
f32 NolHi(CPgm, SensorPortT) { return KIRVAN_APP_SETTINGS_NOL_VAL_MAX; }

}  // namespace

TAvHeldMenu::SlotT TUiStateKirvanApp::m_slot = {nullptr, static_cast<SensorPortT>(4), "'TUiStateKirvanApp'"};

// The rows refer to these entries by literal position, 0 to 7, so inserting or moving one means
// renumbering m_rows and checking the split at 6 in OpenEditor. In each minimum and maximum pair
// one bound is fixed and the other follows the partner: with 1 and 5 stored, both inside the
// limits, the minimum can go up to 5 and the maximum down to 1.
const TValueEditor::DefT TUiStateKirvanApp::m_editors[] = {
    {kTextMinFFTLimit, kTextMinFFTLimit, PARAM_VELOCITY, 2,
     [](CPgm p, SensorPortT i) { return p.GetKirVanMinFFTLimit(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanMinFFTLimit(i, v); }, &PairLo,
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanMaxFFTLimit(i), kLo, kHi, kHi); }},
    {kTextMaxFFTLimit, kTextMaxFFTLimit, PARAM_VELOCITY, 2,
     [](CPgm p, SensorPortT i) { return p.GetKirVanMaxFFTLimit(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanMaxFFTLimit(i, v); },
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanMinFFTLimit(i), kLo, kHi, kLo); }, &PairHi},
    {kTextMinVelocityCutout, kTextMinVelocityCutout, PARAM_VELOCITY, 2,
     [](CPgm p, SensorPortT i) { return p.GetKirVanMinVelCutout(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanMinVelCutout(i, v); }, &PairLo,
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanMaxVelCutout(i), kLo, kHi, kHi); }},
    {kTextMaxVelocityCutout, kTextMaxVelocityCutout, PARAM_VELOCITY, 2,
     [](CPgm p, SensorPortT i) { return p.GetKirVanMaxVelCutout(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanMaxVelCutout(i, v); },
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanMinVelCutout(i), kLo, kHi, kLo); }, &PairHi},
    {kTextSubstituteVelocity, kTextSubstituteVelocity, PARAM_VELOCITY, 2,
     [](CPgm p, SensorPortT i) { return p.GetKirVanSubstituteVel(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanSubstituteVel(i, v); }, &SubLo, &SubHi},
    {kTextLowLevel, kTextLowLevel, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetKirVanLowLvlCutout(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanLowLvlCutout(i, v); }, &SubLo, &SubHi},
    {kTextNOH, kTextNOH, PARAM_TYPE_COUNT, 0, [](CPgm p, SensorPortT i) { return p.GetKirVanNoh(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanNoh(i, v); }, &NohLo, &NohHi},
    {kTextNOL, kTextNOL, PARAM_TYPE_COUNT, 0, [](CPgm p, SensorPortT i) { return p.GetKirVanNol(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVanNol(i, v); }, &NolLo, &NolHi},
};

// Entry 0 is the velocity filter and entry 1 the level filter, the same split FilterValue makes.
// The copy holds a filter size, so the getter converts it with GetFilterIndex for the editor, and
// the putter converts the chosen text id with GetMedianFilterIndex before storing.
const TTextChoiceEditor::DefT TUiStateKirvanApp::m_filters[] = {
    {kTextMedianFilterVelocity, kTextMedianFilterVelocity, TUiStatePortSettings::kMedianFilterTexts, 1,
     [](CPgm p, SensorPortT i) { return TUiStatePortSettings::GetFilterIndex(p.GetKirVanVelFilterSize(i)); },
     [](Out p, SensorPortT i, u32 id) {
         return p.PutKirVanVelFilterSize(i, static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(id)));
     },
     112, 14, 13},
    {kTextMedianFilterLevel, kTextMedianFilterLevel, TUiStatePortSettings::kMedianFilterTexts, 1,
     [](CPgm p, SensorPortT i) { return TUiStatePortSettings::GetFilterIndex(p.GetKirVanLvlFilterSize(i)); },
     [](Out p, SensorPortT i, u32 id) {
         return p.PutKirVanLvlFilterSize(i, static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(id)));
     },
     112, 14, 13},
};

// An arg counts within its own table: 0 means the minimum FFT limit for OpenEditor, but the
// velocity filter for OpenFilter.
const TSettingsMenu::RowT TUiStateKirvanApp::m_rows[] = {
    {kTextMinFFTLimit, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 0},
    {kTextMaxFFTLimit, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 1},
    {kTextMinVelocityCutout, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 2},
    {kTextMaxVelocityCutout, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 3},
    {kTextSubstituteVelocity, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 4},
    {kTextLowLevel, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 5},
    {kTextNOH, ITEM_LIST, &PlainLabel, &Value, nullptr, nullptr, &OpenEditor, 6},
    {kTextNOL, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 7},
    {kTextMedianFilterVelocity, ITEM_LIST, nullptr, &FilterValue, nullptr, nullptr, &OpenFilter, 0},
    {kTextMedianFilterLevel, ITEM_LIST, nullptr, &FilterValue, nullptr, nullptr, &OpenFilter, 1},
};

// The row count is computed from the array, so adding a row needs no change here.
const TSettingsMenu::MenuT TUiStateKirvanApp::m_menu = {
    m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &TAvHeldMenu::TitleOf<kTextAdvanced>, kIcon, false, false, 0, nullptr};

TUiStateKirvanApp::TUiStateKirvanApp(SensorPortT port) : TAvHeldMenu(m_menu, port, m_slot) {}

TUiStateKirvanApp::~TUiStateKirvanApp() = default;

// Used by the NOH row alone, which takes its label text directly from the tag.
TString TUiStateKirvanApp::PlainLabel(TSettingsMenu&, const RowT& r) { return TSensorText::Of(r.tag); }

// Plain conversion, as the editors enter them.
TString TUiStateKirvanApp::Value(TSettingsMenu& m, const RowT& r) {
    const TValueEditor::DefT& d = m_editors[r.arg];
    // Needs an open menu, as MyPgm is null otherwise.
    const TPgmSettings& p = *MyPgm();
    const f32 v = d.get(p, m.Port());
    // NOH and NOL have no dimension and are shown as whole numbers, matching the 0 decimals of
    // their editors.
    if (d.param >= PARAM_TYPE_COUNT) return TSensorUnits::Number(v, 0);
    return TSensorUnits::Display(p, d.param, v, TSensorUnits::kParamDecimals);
}

// Shows the stored size itself, not its position in the choice list; a size of 0 means no filter
// and reads as None.
TString TUiStateKirvanApp::FilterValue(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = *MyPgm();
    const u32 size = r.arg == 0 ? p.GetKirVanVelFilterSize(m.Port()) : p.GetKirVanLvlFilterSize(m.Port());
    return size == 0 ? TSensorText::Of(kTextNone) : TString(static_cast<unsigned long>(size), 1UL);
}

TUiState* TUiStateKirvanApp::OpenEditor(TSettingsMenu& m, const RowT& r) {
    // Entries 0 to 5 are velocities and levels, 6 and 7 the counts. The holder from m_slot ties
    // the editor to the menu's copy.
    return new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, r.arg < 6 ? &kNumeric : &kCount);
}

TUiState* TUiStateKirvanApp::OpenFilter(TSettingsMenu& m, const RowT& r) {
    return new TTextChoiceEditor(m_filters[r.arg], m.Port(), m_slot.holder);
}
