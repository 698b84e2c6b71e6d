/*
 * Describes a small menu tree as constant tables and supplies the callbacks those tables point to.
 * The top menu leads to a velocity list and a one-row count list, whose rows open number editors
 * or text choices. Values are read from the single settings copy reached through the shared slot.
 * A row finds its target through its last field, an index into m_menus, m_editors or m_choices
 * depending on the row's open function, so the order of those tables matters.
 */
#include "TUiStateKirVukoAdvance.h"

#include "PgmLimits.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorUnits.h"
#include "TUiStatePortSettings.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

// These ids double as row tags, and Value switches on them. A new setting needs its own case
// there, or its row would show the measurement count.
constexpr u32 kCutout = 373, kBadMin = 1051, kBadMax = 1052, kSubVel = 851, kVelFilter = 852, kLvlFilter = 853;
constexpr u32 kCount = 1053;

const TValueEditor::StyleT kStyle = {111, kTextBack, kTextNext, 15, 3, false, false};
const TValueEditor::StyleT kSubStyle = {111, kTextBack, kTextNext, 15, 2, false, false};

ELngMess T(u32 id) { return static_cast<ELngMess>(id); }
// Five choices in ascending order, followed by a zero entry. The list position is the count minus
// one, so the order has to stay.
const ELngMess kCountTexts[] = {T(306), T(307), T(308), T(309), T(310), T(0)};

// The stored count as it stands: the getter would repair the copy.
u32 StoredCount(CPgm p, SensorPortT port) {
    // The byte lies at block base plus field offset plus stride times port: with a stride of 40,
    // port 2 would be 80 bytes after port 0. One byte is read, which suits a field one byte wide.
    const auto& d = TPgmSettings::GetFieldDef(TPgmSettings::FLD_VkNumSamples);
    const auto& b = TPgmSettings::GetBlockDef(d.block);
    return p.PgmPtr()[b.base + d.offset + b.stride * port];
}

// Usable only while a menu holds the copy, because the pointer is dereferenced at once.
TPgmSettings& Copy() { return *TUiStateKirVukoAdvance::MyPgm(); }
}  // namespace

// Port 4 is one past the valid ports 0 to 3, so with no holder the slot matches no real port until
// a menu takes it.
TAvHeldMenu::SlotT TUiStateKirVukoAdvance::m_slot = {nullptr, static_cast<SensorPortT>(4), "'TUiStateKirVukoAdvance'"};

// OpenEditor indexes this table with the row's arg, so the order must match args 0 to 3 in
// m_velocityRows.
const TValueEditor::DefT TUiStateKirVukoAdvance::m_editors[] = {
    {kCutout, 417, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetVukoLowLvlCutout(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoLowLvlCutout(i, v); },
     [](CPgm, SensorPortT) { return VUKO_LOW_LVL_CUTOUT_MIN; }, [](CPgm, SensorPortT) { return VUKO_LOW_LVL_CUTOUT_MAX; }},
    // The minimum is not bounded by the maximum.
    {kBadMin, 1054, PARAM_VELOCITY, 2, [](CPgm p, SensorPortT i) { return p.GetVukoMinBadVelRange(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoMinBadVelRange(i, v); },
     [](CPgm, SensorPortT) { return VUKO_BAD_VEL_MIN_MIN; }, [](CPgm, SensorPortT) { return VUKO_BAD_VEL_MIN_MAX; }},
    {kBadMax, 1055, PARAM_VELOCITY, 2, [](CPgm p, SensorPortT i) { return p.GetVukoMaxBadVelRange(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoMaxBadVelRange(i, v); },
     [](CPgm p, SensorPortT i) {
         // The lower limit is worked out from the port's current minimum whenever it is asked for,
         // so a changed minimum moves it. The maximum's own range is passed along to bound the
         // result.
         return TValueEditor::Bound(p.GetVukoMinBadVelRange(i), VUKO_BAD_VEL_MAX_MIN, VUKO_BAD_VEL_MAX_MAX,
                                    VUKO_BAD_VEL_MAX_MIN);
     },
     [](CPgm, SensorPortT) { return VUKO_BAD_VEL_MAX_MAX; }},
    {kSubVel, 418, PARAM_VELOCITY, 2, [](CPgm p, SensorPortT i) { return p.GetVukoSubstituteVel(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoSubstituteVel(i, v); },
     [](CPgm, SensorPortT) { return VUKO_SUB_VELOCITY_MIN; }, [](CPgm, SensorPortT) { return VUKO_SUB_VELOCITY_MAX; }},
};

// OpenChoice indexes this table: args 0 and 1 come from the velocity list, 2 from the count list.
const TTextChoiceEditor::DefT TUiStateKirVukoAdvance::m_choices[] = {
    {kVelFilter, 1057, TUiStatePortSettings::kMedianFilterTexts, 1,
     [](CPgm p, SensorPortT i) { return TUiStatePortSettings::GetFilterIndex(p.GetVukoMedianVelFilterSize(i)); },
     [](Out p, SensorPortT i, u32 id) {
         // The choice arrives as a text id and has to be turned into the value the putter takes.
         // The getter above goes the other way, from the stored size to a list position.
         return p.PutVukoMedianVelFilterSize(i, static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(id)));
     },
     111, 14, 13},
    {kLvlFilter, 1058, TUiStatePortSettings::kMedianFilterTexts, 1,
     [](CPgm p, SensorPortT i) { return TUiStatePortSettings::GetFilterIndex(p.GetVukoMedianLvlFilterSize(i)); },
     [](Out p, SensorPortT i, u32 id) {
         return p.PutVukoMedianLvlFilterSize(i, static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(id)));
     },
     111, 14, 13},
    // A stored count outside 2..5 opens on "1".
    {kCount, 1056, kCountTexts, 0,
     [](CPgm p, SensorPortT i) { return TUiStatePortSettings::GetNoOfMeasurement(StoredCount(p, i)) - 1; },
     [](Out p, SensorPortT i, u32 id) {
         // The range test comes first, so an unknown id returns false before the subtraction and
         // leaves the copy alone. The id kTextOne + 2 stores a count of 3, which relies on the
         // five text ids being consecutive.
         return id >= kTextOne && id < kTextOne + 5 && p.PutVukoNumSamples(i, static_cast<u8>(id - kTextOne + 1));
     },
     111, 14, 13},
};

const TSettingsMenu::RowT TUiStateKirVukoAdvance::m_rows[] = {
    {kTextVelocitySettings, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 0},
    {kCount, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, 1},
};
const TSettingsMenu::RowT TUiStateKirVukoAdvance::m_velocityRows[] = {
    {kCutout, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 0},
    {kBadMin, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 1},
    {kBadMax, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 2},
    {kSubVel, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, 3},
    {kVelFilter, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenChoice, 0},
    {kLvlFilter, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenChoice, 1},
};
const TSettingsMenu::RowT TUiStateKirVukoAdvance::m_countRows[] = {
    {kCount, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenChoice, 2},
};

// The 2 is the length of m_rows, and m_menus states its lengths the same way; adding a row means
// raising the number too.
const TSettingsMenu::MenuT TUiStateKirVukoAdvance::m_menu = {m_rows, 2, &TAvHeldMenu::TitleOf<kTextAdvanced>, kIcon,
                                                             false, false, 0, nullptr};
const TSettingsMenu::MenuT TUiStateKirVukoAdvance::m_menus[] = {
    {m_velocityRows, 6, &TAvHeldMenu::TitleOf<kTextVelocitySettings>, kIcon, false, false, 0, &ListLook},
    {m_countRows, 1, &TAvHeldMenu::TitleOf<kCount>, kIcon, false, false, 0, &CountLook},
};

TUiStateKirVukoAdvance::TUiStateKirVukoAdvance(SensorPortT port) : TAvHeldMenu(m_menu, port, m_slot) {}

TUiStateKirVukoAdvance::~TUiStateKirVukoAdvance() = default;

void TUiStateKirVukoAdvance::ListLook(TSettingsMenu& m) {
    TSelectListWin* w = m.List();
    w->ClientColor(112);
    w->PromptBar()->PromptLeft(TSensorText::Id(14));
    w->PromptBar()->PromptRight(TSensorText::Id(13));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
}

void TUiStateKirVukoAdvance::CountLook(TSettingsMenu& m) {
    // ListLook goes first for the colour and cursor, then both prompts are replaced. In the other
    // order it would overwrite them with its own.
    ListLook(m);
    m.List()->PromptBar()->PromptLeft(TSensorText::Id(10));
    m.List()->PromptBar()->PromptRight(TSensorText::Id(15));
}

TString TUiStateKirVukoAdvance::Value(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const SensorPortT port = m.Port();
    const u32 d = TSensorUnits::kParamDecimals;
    switch (r.tag) {
        case kCutout: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetVukoLowLvlCutout(port), d);
        case kBadMin: return TSensorUnits::Display(p, PARAM_VELOCITY, p.GetVukoMinBadVelRange(port), d);
        case kBadMax: return TSensorUnits::Display(p, PARAM_VELOCITY, p.GetVukoMaxBadVelRange(port), d);
        case kSubVel: return TSensorUnits::Display(p, PARAM_VELOCITY, p.GetVukoSubstituteVel(port), d);
        case kVelFilter: return TString(static_cast<unsigned long>(p.GetVukoMedianVelFilterSize(port)), 1UL);
        case kLvlFilter: return TString(static_cast<unsigned long>(p.GetVukoMedianLvlFilterSize(port)), 1UL);
        // In these tables kCount is the tag that ends up here. It shows the raw stored byte, so a
        // count out of range stays visible although the choice list opens on its first entry.
        default: return TString(static_cast<unsigned long>(StoredCount(p, port)), 1UL);
    }
}

TUiState* TUiStateKirVukoAdvance::OpenMenu(TSettingsMenu& m, const RowT& r) {
    // The submenu is a plain TSettingsMenu without a slot of its own; its rows still reach the
    // copy held by the top menu.
    return new TSettingsMenu(m_menus[r.arg], m.Port());
}

TUiState* TUiStateKirVukoAdvance::OpenEditor(TSettingsMenu& m, const RowT& r) {
    // Index 3 is the substitute velocity, the one editor with kSubStyle. Reordering m_editors
    // would give that style to another setting.
    return new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, r.arg == 3 ? &kSubStyle : &kStyle);
}

TUiState* TUiStateKirVukoAdvance::OpenChoice(TSettingsMenu& m, const RowT& r) {
    return new TTextChoiceEditor(m_choices[r.arg], m.Port(), m_slot.holder);
}
