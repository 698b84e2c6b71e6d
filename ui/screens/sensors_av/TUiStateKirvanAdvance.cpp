#include "TUiStateKirvanAdvance.h"

#include "PgmLimits.h"
#include "SensorScreenLinks.h"
#include "TUiStateKirvanCalib.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorUnits.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

enum EditorT : u32 {
    ED_COND, ED_TURN_ON, ED_SWITCH, ED_LVL_TRIG, ED_DUZ_MULT, ED_STAB, ED_TRIG_COUNT, ED_AUTO_MIN, ED_AUTO_MAX,
    ED_SRG_CAL, ED_PMR1_MIN, ED_PMR2_MIN, ED_NOS1_MIN, ED_NOS2_MIN, ED_PMR1_MAX, ED_PMR2_MAX, ED_NOS1_MAX,
    ED_NOS2_MAX
};
enum MenuIxT : u32 { MENU_SURCHARGE, MENU_QUALITY, MENU_LEVEL };
constexpr u32 kAutoCal = 861, kSrgCal = 1183, kTrigCount = 863;

const TValueEditor::StyleT kStyle = {111, 14, 11, 15, 3, false, false};
const TValueEditor::StyleT kCountStyle = {111, 14, 11, 15, 1, false, false};
const TValueEditor::StyleT kLevelStyle = {111, 14, 11, 15, 2, false, false};
const TValueEditor::StyleT kQualityStyle = {111, 14, 11, 15, 2, false, false};

// The pairs bound each other inside their named limits.
constexpr f32 kAutoLo = KIRVAN_AUTO_RANGE_MIN_MIN;
constexpr f32 kAutoHi = KIRVAN_AUTO_RANGE_MAX_MAX;
constexpr f32 kQLo = KIRVAN_PMR1_MIN_MIN;
constexpr f32 kQHi = KIRVAN_PMR1_MAX_MAX;
f32 QLo(CPgm, SensorPortT) { return kQLo; }
f32 QHi(CPgm, SensorPortT) { return kQHi; }
f32 UpperOf(f32 stored) { return TValueEditor::Bound(stored, kQLo, kQHi, kQHi); }
f32 LowerOf(f32 stored) { return TValueEditor::Bound(stored, kQLo, kQHi, kQLo); }

const TChoiceList::ItemT kEnable[] = {{kTextEnable, 1}, {kTextDisable, 0}};

TPgmSettings& Copy() { return *TUiStateKirvanAdvance::MyPgm(); }
}  // namespace

TAvHeldMenu::SlotT TUiStateKirvanAdvance::m_slot = {nullptr, static_cast<SensorPortT>(4), "'TUiStateKirvanAdvance'"};

#define KV_GET(G) [](CPgm p, SensorPortT i) { return static_cast<f32>(p.G(i)); }
#define KV_PUT(P) [](Out p, SensorPortT i, f32 v) { return p.P(i, v); }
#define KV_CONST(C) [](CPgm, SensorPortT) { return static_cast<f32>(C); }

const TValueEditor::DefT TUiStateKirvanAdvance::m_editors[] = {
    {856, 874, PARAM_TYPE_COUNT, 2, KV_GET(GetKirVanDuzCondTrig), KV_PUT(PutKirVanDuzCondTrig),
     KV_CONST(KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MIN), KV_CONST(KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MAX)},
    {857, 875, PARAM_LEVEL, 2, KV_GET(GetKirVanDuzDistTurnOn), KV_PUT(PutKirVanDuzDistTurnOn),
     KV_CONST(DISTANCE_TURN_ON_VAL_MIN), KV_CONST(DISTANCE_TURN_ON_VAL_MAX)},
    {858, 876, PARAM_LEVEL, 2, KV_GET(GetKirVanDuzDistSwitch), KV_PUT(PutKirVanDuzDistSwitch),
     KV_CONST(DISTANCE_SWITCHOVER_VAL_MIN), KV_CONST(DISTANCE_SWITCHOVER_VAL_MAX)},
    {859, 877, PARAM_LEVEL, 2, KV_GET(GetKirVanDuzLvlTrig), KV_PUT(PutKirVanDuzLvlTrig),
     KV_CONST(SURCHARGE_LEVEL_TRIGGER_VAL_MIN), KV_CONST(SURCHARGE_LEVEL_TRIGGER_VAL_MAX)},
    {860, 878, PARAM_TYPE_COUNT, 2, KV_GET(GetKirVanDuzVelMultiplier), KV_PUT(PutKirVanDuzVelMultiplier),
     KV_CONST(DUZ_VELOCITY_MULTIPLIER_MIN), KV_CONST(DUZ_VELOCITY_MULTIPLIER_MAX)},
    {862, 880, PARAM_LEVEL, 2, KV_GET(GetKirVanSurchargeStabVar), KV_PUT(PutKirVanSurchargeStabVar),
     KV_CONST(SURCHARGE_STABILITY_VARIANCE_MIN), KV_CONST(SURCHARGE_STABILITY_VARIANCE_MAX)},
    // Whole numbers: the putter keeps the integer part.
    {kTrigCount, 881, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanSurchargeTrigCt), KV_PUT(PutKirVanSurchargeTrigCt),
     KV_CONST(KIRVAN_TRIGGER_COUNT_VAL_MIN), KV_CONST(KIRVAN_TRIGGER_COUNT_VAL_MAX)},
    {864, 882, PARAM_LEVEL, 2, KV_GET(GetKirVanSurchargeAutoMin), KV_PUT(PutKirVanSurchargeAutoMin),
     KV_CONST(kAutoLo),
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanSurchargeAutoMax(i), kAutoLo, kAutoHi, kAutoHi); }},
    {865, 883, PARAM_LEVEL, 2, KV_GET(GetKirVanSurchargeAutoMax), KV_PUT(PutKirVanSurchargeAutoMax),
     [](CPgm p, SensorPortT i) { return TValueEditor::Bound(p.GetKirVanSurchargeAutoMin(i), kAutoLo, kAutoHi, kAutoLo); },
     KV_CONST(kAutoHi)},
    {1179, 1182, PARAM_SURCHARGE_LEVEL, 2, KV_GET(GetKirVanSurchargeLvlCal), KV_PUT(PutKirVanSurchargeLvlCal),
     KV_CONST(USONIC_VERIFY_LEVEL_VAL_MIN), KV_CONST(USONIC_VERIFY_LEVEL_VAL_MAX)},
    // The quality limits are edited as whole numbers.
    {866, 884, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr1Min), KV_PUT(PutKirVanPmr1Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanPmr1Max(i)); }},
    {867, 885, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr2Min), KV_PUT(PutKirVanPmr2Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanPmr2Max(i)); }},
    {870, 888, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos1Min), KV_PUT(PutKirVanNos1Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanNos1Max(i)); }},
    {871, 889, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos2Min), KV_PUT(PutKirVanNos2Min), &QLo,
     [](CPgm p, SensorPortT i) { return UpperOf(p.GetKirVanNos2Max(i)); }},
    {868, 886, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr1Max), KV_PUT(PutKirVanPmr1Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanPmr1Min(i)); }, &QHi},
    {869, 887, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanPmr2Max), KV_PUT(PutKirVanPmr2Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanPmr2Min(i)); }, &QHi},
    {872, 890, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos1Max), KV_PUT(PutKirVanNos1Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanNos1Min(i)); }, &QHi},
    {873, 891, PARAM_TYPE_COUNT, 0, KV_GET(GetKirVanNos2Max), KV_PUT(PutKirVanNos2Max),
     [](CPgm p, SensorPortT i) { return LowerOf(p.GetKirVanNos2Min(i)); }, &QHi},
};

#undef KV_GET
#undef KV_PUT
#undef KV_CONST

const TSettingsMenu::RowT TUiStateKirvanAdvance::m_rows[] = {
    {854, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_SURCHARGE},
    {855, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_QUALITY},
};
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_surchargeRows[] = {
    {856, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_COND},
    {857, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_TURN_ON},
    {858, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_SWITCH},
    {859, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_LVL_TRIG},
    {860, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_DUZ_MULT},
    {kAutoCal, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenAutoCal, 0},
    {kSrgCal, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_LEVEL},
    {862, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_STAB},
    {kTrigCount, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_TRIG_COUNT},
    {864, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_AUTO_MIN},
    {865, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_AUTO_MAX},
};
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_qualityRows[] = {
    {866, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR1_MIN},
    {867, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR2_MIN},
    {870, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS1_MIN},
    {871, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS2_MIN},
    {868, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR1_MAX},
    {869, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_PMR2_MAX},
    {872, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS1_MAX},
    {873, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_NOS2_MAX},
};
const TSettingsMenu::RowT TUiStateKirvanAdvance::m_levelRows[] = {
    {1182, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_SRG_CAL},
    {1180, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 1},
};

const TSettingsMenu::MenuT TUiStateKirvanAdvance::m_menu = {m_rows, 2, &TAvHeldMenu::TitleOf<1169>, kIcon,
                                                            false, false, 0, &Look};
const TSettingsMenu::MenuT TUiStateKirvanAdvance::m_menus[] = {
    {m_surchargeRows, 11, &TAvHeldMenu::TitleOf<854>, kIcon, false, false, 0, &SubLook},
    {m_qualityRows, 8, &TAvHeldMenu::TitleOf<855>, kIcon, false, false, 0, &SubLook},
    {m_levelRows, 2, &TAvHeldMenu::TitleOf<1179>, kIcon, false, false, 0, &SubLook},
};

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

void TUiStateKirvanAdvance::SubLook(TSettingsMenu& m) {
    Look(m);
    m.List()->ClientColor(112);
    m.List()->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
}

TString TUiStateKirvanAdvance::Value(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const SensorPortT port = m.Port();
    switch (r.tag) {
        case kAutoCal: return TSensorText::Of(p.GetKirVanSurchargeAutoCalEn(port) == 1 ? kTextEnable : kTextDisable);
        case kTrigCount: return TString(static_cast<unsigned long>(p.GetKirVanSurchargeTrigCt(port)), 2UL);
        case kSrgCal:
            return TSensorUnits::Display(p, PARAM_SURCHARGE_LEVEL, p.GetKirVanSurchargeLvlCal(port),
                                         TSensorUnits::kParamDecimals);
        default: break;
    }
    const TValueEditor::DefT& d = m_editors[r.arg];
    const f32 v = d.get(p, port);
    if (d.param >= PARAM_TYPE_COUNT) return TSensorUnits::Number(v, 2);
    return TSensorUnits::Display(p, d.param, v, TSensorUnits::kParamDecimals);
}

TUiState* TUiStateKirvanAdvance::OpenMenu(TSettingsMenu& m, const RowT& r) {
    return new TSettingsMenu(m_menus[r.arg], m.Port());
}

TUiState* TUiStateKirvanAdvance::OpenEditor(TSettingsMenu& m, const RowT& r) {
    const TValueEditor::StyleT* style = &kStyle;
    if (r.arg == ED_TRIG_COUNT) style = &kCountStyle;
    else if (r.arg == ED_SRG_CAL) style = &kLevelStyle;
    else if (r.arg >= ED_PMR1_MIN) style = &kQualityStyle;
    return new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, style);
}

TUiState* TUiStateKirvanAdvance::OpenAutoCal(TSettingsMenu& m, const RowT&) { return new TChoiceList(m_autoCal, m.Port()); }

TUiState* TUiStateKirvanAdvance::OpenWizard(TSettingsMenu& m, const RowT& r) {
    using KC = TUiStateKirvanCalib;
    TUiState* s = KC::CreateCalWizard(m.Port(), nullptr, static_cast<KC::KirvanCalibrationTypeT>(r.arg), KC::SRC_TECH_SUPPORT, MyPgm());
    if (s != nullptr) s->HomeLevel(2);
    return s;
}

TUiState* TUiStateKirvanAdvance::Choose(TChoiceList& list, u32 tag) {
    const bool ok = Copy().PutKirVanSurchargeAutoCalEn(static_cast<SensorPortT>(list.MiscData()), static_cast<u8>(tag));
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(2);
}
