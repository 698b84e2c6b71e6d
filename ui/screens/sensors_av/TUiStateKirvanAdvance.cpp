/*
 * Builds the tech support menu tree of one Kir-Van port from constant tables: the top menu leads
 * to a surcharge and a quality submenu, and the surcharge submenu to a chooser for the level
 * calibration. OpenMenu and OpenEditor use a row's arg as an index into m_menus and m_editors, so
 * the enums and the tables must keep the same order. Values are read from and written to the
 * settings copy reached through m_slot, so the top menu has to stay open beneath its submenus and
 * editors.
 */
#include "TUiStateKirvanAdvance.h"

#include "PgmLimits.h"
#include "SensorScreenLinks.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorUnits.h"
#include "TUiStateKirvanCalib.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

// Positions in m_editors, so both must keep the same order: ED_COND is 0, ED_SRG_CAL is 9 and
// ED_NOS2_MAX is 17. The eight quality limits stay together at the end because OpenEditor picks
// their style by testing for ED_PMR1_MIN or above.
enum EditorT : u32 {
    ED_COND, ED_TURN_ON, ED_SWITCH, ED_LVL_TRIG, ED_DUZ_MULT, ED_STAB, ED_TRIG_COUNT, ED_AUTO_MIN, ED_AUTO_MAX,
    ED_SRG_CAL, ED_PMR1_MIN, ED_PMR2_MIN, ED_NOS1_MIN, ED_NOS2_MIN, ED_PMR1_MAX, ED_PMR2_MAX, ED_NOS1_MAX,
    ED_NOS2_MAX
};
// Positions in m_menus, carried in a row's arg for OpenMenu.
enum MenuIxT : u32 { MENU_SURCHARGE, MENU_QUALITY, MENU_LEVEL };
// These serve as row tags and as case labels in Value, so they must differ from each other and
// from the tags of rows that Value formats through m_editors.
constexpr u32 kAutoCal = 861, kSrgCal = 1183, kTrigCount = 863;

// The four styles differ only in their fifth field. This one is the fallback in OpenEditor for the
// surcharge editors it doesn't single out: the triggers, distances, multiplier, stability and auto
// range.
const TValueEditor::StyleT kStyle = {111, kTextCancel, kTextSelect, 15, 3, false, false};
const TValueEditor::StyleT kCountStyle = {111, kTextCancel, kTextSelect, 15, 1, false, false};
const TValueEditor::StyleT kLevelStyle = {111, kTextCancel, kTextSelect, 15, 2, false, false};
const TValueEditor::StyleT kQualityStyle = {111, kTextCancel, kTextSelect, 15, 2, false, false};

// The pairs bound each other inside their named limits.
constexpr f32 kAutoLo = KIRVAN_AUTO_RANGE_MIN_MIN;
constexpr f32 kAutoHi = KIRVAN_AUTO_RANGE_MAX_MAX;
// The PMR1 limits bound the PMR2, NOS1 and NOS2 pairs as well, so changing them moves the range of
// all eight quality editors.
constexpr f32 kQLo = KIRVAN_PMR1_MIN_MIN;
constexpr f32 kQHi = KIRVAN_PMR1_MAX_MAX;
f32 QLo(CPgm, SensorPortT) { return kQLo; }
f32 QHi(CPgm, SensorPortT) { return kQHi; }
// Ceiling for a minimum: the stored maximum, kept inside the quality range. With 20 and 80 stored
// and both inside that range, the minimum can run from kQLo to 80 and the maximum, through
// LowerOf, from 20 to kQHi, so an edit can't make the pair cross.
f32 UpperOf(f32 stored) { return TValueEditor::Bound(stored, kQLo, kQHi, kQHi); }
f32 LowerOf(f32 stored) { return TValueEditor::Bound(stored, kQLo, kQHi, kQLo); }

// The tags 1 and 0 are the values the setting itself holds, so Choose writes a tag without any
// mapping.
const TChoiceList::ItemT kEnable[] = {{kTextEnable, 1}, {kTextDisable, 0}};

// Call this only while the menu is open: MyPgm is null when it is closed, and the pointer is
// dereferenced without a test.
TPgmSettings& Copy() { return *TUiStateKirvanAdvance::MyPgm(); }
}  // namespace

// One slot for the whole class. The constructor hands it to TAvHeldMenu, and the static handlers,
// which have no instance, find the copy and its holder through it.
TAvHeldMenu::SlotT TUiStateKirvanAdvance::m_slot = {nullptr, static_cast<SensorPortT>(4), "'TUiStateKirvanAdvance'"};

// The lambdas capture nothing, so they convert to plain function pointers like QLo and QHi. The
// cast lets getters that return another type fill the same f32 column.
#define KV_GET(G) [](CPgm p, SensorPortT i) { return static_cast<f32>(p.G(i)); }
#define KV_PUT(P) [](Out p, SensorPortT i, f32 v) { return p.P(i, v); }
#define KV_CONST(C) [](CPgm, SensorPortT) { return static_cast<f32>(C); }

// Indexed by EditorT. The bounds are functions, not numbers, because a paired setting takes one
// bound from its partner's present value in the copy, which an earlier edit may have moved.
// PARAM_TYPE_COUNT marks a value without a dimension, and Value prints such a value as a bare
// number.
const TValueEditor::DefT TUiStateKirvanAdvance::m_editors[] = {
    {kTextConductivityTrigger, kTextEnterConductivityTrigger, PARAM_TYPE_COUNT, 2,
     KV_GET(GetKirVanDuzCondTrig), KV_PUT(PutKirVanDuzCondTrig),
     KV_CONST(KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MIN), KV_CONST(KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MAX)},
    {kTextDistanceTurnOn, kTextEnterDistanceTurnOn, PARAM_LEVEL, 2,
     KV_GET(GetKirVanDuzDistTurnOn), KV_PUT(PutKirVanDuzDistTurnOn),
     KV_CONST(DISTANCE_TURN_ON_VAL_MIN), KV_CONST(DISTANCE_TURN_ON_VAL_MAX)},
    {kTextDistSwitchover, kTextEnterDistanceSwitchover, PARAM_LEVEL, 2,
     KV_GET(GetKirVanDuzDistSwitch), KV_PUT(PutKirVanDuzDistSwitch),
     KV_CONST(DISTANCE_SWITCHOVER_VAL_MIN), KV_CONST(DISTANCE_SWITCHOVER_VAL_MAX)},
    {kTextSrgLvlTrigger, kTextEnterSurchargeLevelTrigger, PARAM_LEVEL, 2,
     KV_GET(GetKirVanDuzLvlTrig), KV_PUT(PutKirVanDuzLvlTrig),
     KV_CONST(SURCHARGE_LEVEL_TRIGGER_VAL_MIN), KV_CONST(SURCHARGE_LEVEL_TRIGGER_VAL_MAX)},
    {kTextDUZVelMultiplier, kTextEnterDUZVelocityMultiplier, PARAM_TYPE_COUNT, 2,
     KV_GET(GetKirVanDuzVelMultiplier), KV_PUT(PutKirVanDuzVelMultiplier),
     KV_CONST(DUZ_VELOCITY_MULTIPLIER_MIN), KV_CONST(DUZ_VELOCITY_MULTIPLIER_MAX)},
    {kTextStabilityVariance, kTextEnterStabiltyVariance, PARAM_LEVEL, 2,
     KV_GET(GetKirVanSurchargeStabVar), KV_PUT(PutKirVanSurchargeStabVar),
     KV_CONST(SURCHARGE_STABILITY_VARIANCE_MIN), KV_CONST(SURCHARGE_STABILITY_VARIANCE_MAX)},
    // Whole numbers: the putter keeps the integer part.
    {kTrigCount, 881, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanSurchargeTrigCt), KV_PUT(PutKirVanSurchargeTrigCt),
     KV_CONST(KIRVAN_TRIGGER_COUNT_VAL_MIN), KV_CONST(KIRVAN_TRIGGER_COUNT_VAL_MAX)},
    {kTextAutoRangeMin, kTextEnterAutoRangeMin, PARAM_LEVEL, 2,
     KV_GET(GetKirVanSurchargeAutoMin), KV_PUT(PutKirVanSurchargeAutoMin),
     KV_CONST(kAutoLo),
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanSurchargeAutoMax(i), kAutoLo, kAutoHi, kAutoHi); }},
    {kTextAutoRangeMax, kTextEnterAutoRangeMax, PARAM_LEVEL, 2,
     KV_GET(GetKirVanSurchargeAutoMax), KV_PUT(PutKirVanSurchargeAutoMax),
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanSurchargeAutoMin(i), kAutoLo, kAutoHi, kAutoLo); },
     KV_CONST(kAutoHi)},
    {kTextSurchargeCal, kTextEnterSrgLevelCal, PARAM_SURCHARGE_LEVEL, 2,
     KV_GET(GetKirVanSurchargeLvlCal), KV_PUT(PutKirVanSurchargeLvlCal),
     KV_CONST(USONIC_VERIFY_LEVEL_VAL_MIN), KV_CONST(USONIC_VERIFY_LEVEL_VAL_MAX)},
    // The quality limits are edited as whole numbers.
    {kTextPMR1Minimum, kTextEnterPMR1Minimum, PARAM_TYPE_COUNT, 0,
     KV_GET(GetKirVanPmr1Min), KV_PUT(PutKirVanPmr1Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanPmr1Max(i)); }},
    {kTextPMR2Minimum, kTextEnterPMR2Minimum, PARAM_TYPE_COUNT, 0,
     KV_GET(GetKirVanPmr2Min), KV_PUT(PutKirVanPmr2Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanPmr2Max(i)); }},
    {kTextNOS1Minimum, kTextEnterNOS1Minimum, PARAM_TYPE_COUNT, 0,
     KV_GET(GetKirVanNos1Min), KV_PUT(PutKirVanNos1Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanNos1Max(i)); }},
    {kTextNOS2Minimum, kTextEnterNOS2Minimum, PARAM_TYPE_COUNT, 0,
     KV_GET(GetKirVanNos2Min), KV_PUT(PutKirVanNos2Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanNos2Max(i)); }},
    {kTextPMR1Maximum, kTextEnterPMR1Maximum, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr1Max), KV_PUT(PutKirVanPmr1Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanPmr1Min(i)); }, &QHi},
    {kTextPMR2Maximum, kTextEnterPMR2Maximum, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr2Max), KV_PUT(PutKirVanPmr2Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanPmr2Min(i)); }, &QHi},
    {kTextNOS1Maximum, kTextEnterNOS1Maximum, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos1Max), KV_PUT(PutKirVanNos1Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanNos1Min(i)); }, &QHi},
    {kTextNOS2Maximum, kTextEnterNOS2Maximum, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos2Max), KV_PUT(PutKirVanNos2Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanNos2Min(i)); }, &QHi},
};

#undef KV_GET
#undef KV_PUT
#undef KV_CONST

const TSettingsMenu::RowT TUiStateKirvanAdvance::m_rows[] = {
    {kTextKirVanSurchargeSettings, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_SURCHARGE},
    {kTextQualityParameters, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_QUALITY},
};
// Two rows don't carry an editor index: auto calibration opens a choice list and leaves arg at 0,
// and surcharge calibration opens its chooser with MENU_LEVEL. Value has to catch both by tag.
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_surchargeRows[] = {
    {kTextConductivityTrigger, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_COND},
    {kTextDistanceTurnOn, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_TURN_ON},
    {kTextDistSwitchover, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_SWITCH},
    {kTextSrgLvlTrigger, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_LVL_TRIG},
    {kTextDUZVelMultiplier, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_DUZ_MULT},
    {kAutoCal, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenAutoCal, 0},
    {kSrgCal, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_LEVEL},
    {kTextStabilityVariance, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_STAB},
    {kTrigCount, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_TRIG_COUNT},
    {kTextAutoRangeMin, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_AUTO_MIN},
    {kTextAutoRangeMax, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_AUTO_MAX},
};
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_qualityRows[] = {
    {kTextPMR1Minimum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR1_MIN},
    {kTextPMR2Minimum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR2_MIN},
    {kTextNOS1Minimum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS1_MIN},
    {kTextNOS2Minimum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS2_MIN},
    {kTextPMR1Maximum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR1_MAX},
    {kTextPMR2Maximum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR2_MAX},
    {kTextNOS1Maximum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS1_MAX},
    {kTextNOS2Maximum, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS2_MAX},
};
// Two ways to the same setting: typing it in, or letting the wizard calculate it. The 1 is the
// calibration type that OpenWizard casts, not a table index.
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_levelRows[] = {
    {kTextEnterSrgLevelCal, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_SRG_CAL},
    {kTextSurchargeTitle, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 1},
};

const TSettingsMenu::MenuT TUiStateKirvanAdvance::m_menu = {m_rows, 2, &TAvHeldMenu::TitleOf<kTextTech>, kIcon,
                                                            false, false, 0, &Look};
// In MenuIxT order. The counts 11, 8 and 2 are written by hand and must change together with their
// row tables; a count above the real size would reach past the end of the array.
const TSettingsMenu::MenuT TUiStateKirvanAdvance::m_menus[] = {
    {m_surchargeRows, 11, &TAvHeldMenu::TitleOf<kTextKirVanSurchargeSettings>, kIcon, false, false, 0, &SubLook},
    {m_qualityRows, 8, &TAvHeldMenu::TitleOf<kTextQualityParameters>, kIcon, false, false, 0, &SubLook},
    {m_levelRows, 2, &TAvHeldMenu::TitleOf<kTextSurchargeCal>, kIcon, false, false, 0, &SubLook},
};

// The present choice comes from the copy, so it reflects what was last chosen in this menu. The
// u32 parameter is the port that OpenAutoCal gave the list.
const TChoiceList::DefT TUiStateKirvanAdvance::m_autoCal = {
    [](u32) { return TSensorText::Of(kAutoCal); }, kIcon, kEnable, 2,
    [](u32 port) { return static_cast<u32>(Copy().GetKirVanSurchargeAutoCalEn(port)); }, &Choose, false, 0,
    kTextSelect};

TUiStateKirvanAdvance::TUiStateKirvanAdvance(SensorPortT port) : TAvHeldMenu(m_menu, port, m_slot) {}

TUiStateKirvanAdvance::~TUiStateKirvanAdvance() = default;

void TUiStateKirvanAdvance::Look(TSettingsMenu& m) {
    TSelectListWin* w = m.List();
    w->PromptBar()->PromptLeft(TSensorText::Id(14));
    w->PromptBar()->PromptRight(TSensorText::Id(11));
}

// Look sets the prompts shared with the top menu; only the colour and the cursor are particular to
// submenus.
void TUiStateKirvanAdvance::SubLook(TSettingsMenu& m) {
    Look(m);
    m.List()->ClientColor(112);
    m.List()->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
}

// Rows with a case are formatted by tag; the rest go through their editor's getter and dimension,
// so the menu shows the same setting that the editor will change.
TString TUiStateKirvanAdvance::Value(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const SensorPortT port = m.Port();
    switch (r.tag) {
        // Any stored value other than 1 reads as disabled.
        case kAutoCal: return TSensorText::Of(p.GetKirVanSurchargeAutoCalEn(port) == 1 ? kTextEnable : kTextDisable);
        case kTrigCount: return TString(static_cast<unsigned long>(p.GetKirVanSurchargeTrigCt(port)), 2UL);
        case kSrgCal:
            return TSensorUnits::Display(p, PARAM_SURCHARGE_LEVEL, p.GetKirVanSurchargeLvlCal(port),
                                         TSensorUnits::kParamDecimals);
        default: break;
    }
    // Only rows whose arg is an editor index may get this far. Without the cases above, the auto
    // calibration row (arg 0) would show the conductivity trigger and the surcharge calibration
    // row (arg 2) the switchover distance.
    const TValueEditor::DefT& d = m_editors[r.arg];
    const f32 v = d.get(p, port);
    if (d.param >= PARAM_TYPE_COUNT) return TSensorUnits::Number(v, 2);
    return TSensorUnits::Display(p, d.param, v, TSensorUnits::kParamDecimals);
}

// The submenu is a plain TSettingsMenu without a slot of its own, so its rows keep working on the
// top menu's copy.
TUiState* TUiStateKirvanAdvance::OpenMenu(TSettingsMenu& m, const RowT& r) {
    return new TSettingsMenu(m_menus[r.arg], m.Port());
}

TUiState* TUiStateKirvanAdvance::OpenEditor(TSettingsMenu& m, const RowT& r) {
    const TValueEditor::StyleT* style = &kStyle;
    // The order of the tests relies on EditorT: ED_SRG_CAL (9) lies just below ED_PMR1_MIN (10),
    // so the last test catches the quality limits alone. An editor appended to the enum would take
    // the quality style too.
    if (r.arg == ED_TRIG_COUNT) style = &kCountStyle;
    else if (r.arg == ED_SRG_CAL) style = &kLevelStyle;
    else if (r.arg >= ED_PMR1_MIN) style = &kQualityStyle;
    return new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, style);
}

TUiState* TUiStateKirvanAdvance::OpenAutoCal(TSettingsMenu& m, const RowT&) { return new TChoiceList(m_autoCal, m.Port()); }

TUiState* TUiStateKirvanAdvance::OpenWizard(TSettingsMenu& m, const RowT& r) {
    using KC = TUiStateKirvanCalib;
    // The wizard gets the menu's own copy, so its result lands beside the values edited here.
    TUiState* s = KC::CreateCalWizard(m.Port(), nullptr, static_cast<KC::KirvanCalibrationTypeT>(r.arg),
                                      KC::SRC_TECH_SUPPORT, MyPgm());
    // CreateCalWizard's result is tested first, so a null wizard is passed on as no screen.
    if (s != nullptr) s->HomeLevel(2);
    return s;
}

// Returns no screen when the copy took the value, and a failure notice when the putter refused it.
// The port comes back from the list's MiscData.
TUiState* TUiStateKirvanAdvance::Choose(TChoiceList& list, u32 tag) {
    const bool ok = Copy().PutKirVanSurchargeAutoCalEn(static_cast<SensorPortT>(list.MiscData()), static_cast<u8>(tag));
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(2);
}
