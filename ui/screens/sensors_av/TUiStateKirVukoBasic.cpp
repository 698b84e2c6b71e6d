/*
 * Shows and changes a port's basic values on one held settings copy. Tables describe the top menu
 * and three submenus, and a row's arg tells its open function which editor, submenu or calibration
 * to start. Typing a value and measuring it work on the same copy, because OpenWizard lends it to
 * the calibration wizard. The home state given at creation stays in a static until the menu is
 * destroyed, so that OpenWizard can pass it on.
 */
#include "TUiStateKirVukoBasic.h"

#include "PgmLimits.h"
#include "SensorScreenLinks.h"
#include "TLeBytes.h"
#include "TPgmSettings.h"
#include "TSelectListWin.h"
#include "TSensorUnits.h"
#include "TUiStateKirVukoCalib.h"
#include "TVuko.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

// Positions in m_menus; the enum and the table have to keep the same order.
enum MenuIxT : u32 { MENU_LEVEL, MENU_COEF, MENU_CALC };
constexpr u32 kSediment = 223, kOffset = 225, kLevel = 434, kCoef = 1030;
constexpr u32 kSensorVel = 1035, kActualVel = 435, kMeasure = 1036;
// Where the record keeps the measured velocity (ft/s).
constexpr u32 kVelocityAt = 44;

// Indexed by the same EditorT value as m_editors, so a new editor needs an entry at the same
// position in both tables.
const TValueEditor::StyleT kStyles[] = {
    {112, kTextCancel, kTextOk, 15, 2, false, false},  // sediment
    {112, kTextCancel, kTextOk, 15, 2, false, false},  // sensor offset
    {111, kTextBack, kTextNext, 15, 2, false, false},  // level calibration
    {111, kTextBack, kTextNext, 15, 3, false, false},  // coefficient
    {111, kTextBack, kTextNext, 15, 1, false, false},  // actual velocity
};

TPgmSettings& Copy() { return *TUiStateKirVukoBasic::MyPgm(); }

// Reads the port's last sensor record rather than the settings copy, so edits made in this menu do
// not change the result.
f32 SensorVelocity(SensorPortT port) {
    u8 rec[TVuko::kInfoSize] = {};
    // An unread record shows 0.
    (void)sensorRecordsLinkG->GetLastSensorInfo(port, rec, TVuko::kInfoSize);
    // Four little-endian bytes, 44 to 47, are read, so kInfoSize has to be at least 48.
    return TLeBytes::GetF32(rec + kVelocityAt);
}
}  // namespace

TAvHeldMenu::SlotT TUiStateKirVukoBasic::m_slot = {nullptr, static_cast<SensorPortT>(4), "'TUiStateKirVukoBasic'"};
// Borrowed from the caller and not deleted here. It is null when the menu was opened through
// Create.
TUiState* TUiStateKirVukoBasic::m_wizardHomePtr = nullptr;

// The order follows EditorT. The coefficient entry carries PARAM_TYPE_COUNT in place of a measured
// quantity, and Value likewise prints it as a bare number with four decimals.
const TValueEditor::DefT TUiStateKirVukoBasic::m_editors[] = {
    // The sediment stops at the Kir-Van limit.
    {kSediment, 894, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetVukoLvlSediment(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVukoSediment(i, v); },
     [](CPgm, SensorPortT) { return KIRVAN_SEDIMENT_MIN; }, [](CPgm, SensorPortT) { return KIRVAN_SEDIMENT_MAX; }},
    {kOffset, 225, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetVukoSensorOffset(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVukoSensorOffset(i, v); },
     [](CPgm, SensorPortT) { return KIRVUKO_SNSR_OFFSET_MIN; }, [](CPgm, SensorPortT) { return KIRVUKO_SNSR_OFFSET_MAX; }},
    {kLevel, 292, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetVukoLvlCal(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirVukoLevel(i, v); },
     [](CPgm, SensorPortT) { return USONIC_VERIFY_LEVEL_VAL_MIN; },
     [](CPgm, SensorPortT) { return USONIC_VERIFY_LEVEL_VAL_MAX; }},
    {kCoef, 1034, PARAM_TYPE_COUNT, 4, [](CPgm p, SensorPortT i) { return static_cast<f32>(p.GetVukoSiteCoef(i)); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoSiteCoef(i, v); },
     [](CPgm, SensorPortT) { return KIRVUKO_SNSR_SITE_COEFF_MIN; },
     [](CPgm, SensorPortT) { return KIRVUKO_SNSR_SITE_COEFF_MAX; }},
    // "Actual Velocity" is the port's substitute velocity.
    {kActualVel, 1033, PARAM_VELOCITY, 2, [](CPgm p, SensorPortT i) { return p.GetVukoSubstituteVel(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutVukoSubstituteVel(i, v); },
     [](CPgm, SensorPortT) { return VUKO_SUB_VELOCITY_MIN; }, [](CPgm, SensorPortT) { return VUKO_SUB_VELOCITY_MAX; }},
};

// Sediment and offset open their editor directly. Level and coefficient go through a submenu
// first, since each can be typed or measured.
const TSettingsMenu::RowT TUiStateKirVukoBasic::m_rows[] = {
    {kSediment, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_SEDIMENT},
    {kOffset, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_OFFSET},
    {kLevel, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_LEVEL},
    {kCoef, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_COEF},
};
const TSettingsMenu::RowT TUiStateKirVukoBasic::m_levelRows[] = {
    {kTextEnterLevelCalibrationValue, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_LEVEL},
    {kTextLevelTitle, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 0},
};
const TSettingsMenu::RowT TUiStateKirVukoBasic::m_coefRows[] = {
    {kTextEditCoefficient, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_COEFFICIENT},
    {kTextCalculateCoefficient, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_CALC},
};
// The arg changes meaning with the open function: ED_VELOCITY picks an editor, while the 1 on the
// measure row is a calibration type.
const TSettingsMenu::RowT TUiStateKirVukoBasic::m_calcRows[] = {
    {kSensorVel, ITEM_LIST, nullptr, &Value, nullptr, [](TSettingsMenu&, const RowT&) { return false; }, nullptr, 0},
    {kActualVel, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_VELOCITY},
    {kMeasure, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenWizard, 1},
};

const TSettingsMenu::MenuT TUiStateKirVukoBasic::m_menu = {m_rows, 4, &TAvHeldMenu::TitleOf<kTextTitle>, kIcon,
                                                           false, false, 0, nullptr};
const TSettingsMenu::MenuT TUiStateKirVukoBasic::m_menus[] = {
    {m_levelRows, 2, &TAvHeldMenu::TitleOf<kLevel>, kIcon, false, false, 0, nullptr},
    {m_coefRows, 2, &TAvHeldMenu::TitleOf<kCoef>, kIcon, false, false, 0, nullptr},
    {m_calcRows, 3, &TAvHeldMenu::TitleOf<kCoef>, kIcon, false, false, 1, &Measured},
};

TUiState* TUiStateKirVukoBasic::CreateBasicSetupWizard(SensorPortT port, TUiState* home, unsigned char, char) {
    // The home is shared by the whole class, so the latest call decides which one the wizard gets.
    m_wizardHomePtr = home;
    return new TUiStateKirVukoBasic(port);
}

TUiStateKirVukoBasic::TUiStateKirVukoBasic(SensorPortT port) : TAvHeldMenu(m_menu, port, m_slot) {}

// Clearing the home keeps WizardHome from returning a pointer left over from a closed menu.
TUiStateKirVukoBasic::~TUiStateKirVukoBasic() { m_wizardHomePtr = nullptr; }

// The sensor's velocity row is for reading only: never selected.
void TUiStateKirVukoBasic::Measured(TSettingsMenu& m) {
    TSelectListWin* w = m.List();
    // Moves the selection from row 0 to row 1, the actual velocity. The count test avoids
    // selecting a second row in a list that does not have one.
    if (w->ListCount() > 1 && w->SelectedIx() < 1) w->SelectedIx(1);
}

TString TUiStateKirVukoBasic::Value(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const SensorPortT port = m.Port();
    const u32 d = TSensorUnits::kParamDecimals;
    switch (r.tag) {
        case kSediment: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetVukoLvlSediment(port), d);
        case kOffset: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetVukoSensorOffset(port), d);
        case kLevel: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetVukoLvlCal(port), d);
        case kSensorVel: return TSensorUnits::Display(p, PARAM_VELOCITY, SensorVelocity(port), d);
        case kActualVel: return TSensorUnits::Display(p, PARAM_VELOCITY, p.GetVukoSubstituteVel(port), d);
        // Reached by kCoef and also by kMeasure, which has no case of its own. The measure row
        // therefore shows the current site coefficient, the value its wizard recalculates.
        default: return TSensorUnits::Number(p.GetVukoSiteCoef(port), 4);
    }
}

TUiState* TUiStateKirVukoBasic::OpenMenu(TSettingsMenu& m, const RowT& r) {
    return new TSettingsMenu(m_menus[r.arg], m.Port());
}

TUiState* TUiStateKirVukoBasic::OpenEditor(TSettingsMenu& m, const RowT& r) {
    return new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, &kStyles[r.arg]);
}

TUiState* TUiStateKirVukoBasic::OpenWizard(TSettingsMenu& m, const RowT& r) {
    using VC = TUiStateKirVukoCalib;
    // The row's arg becomes the calibration type: 0 from the level menu is CAL_LEVEL, 1 from the
    // calculation menu is CAL_VELOCITY. The literal 1 and 0 say that this menu's copy is to be
    // used and that the call does not come from setup. The result is null while a calibration
    // wizard is already running.
    return VC::CreateCalWizard(m.Port(), m_wizardHomePtr, static_cast<VC::CalibrationTypeT>(r.arg), 1, 0, MyPgm());
}
