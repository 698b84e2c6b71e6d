#include "TAvWizardEntries.h"

#include "TAvCalHooks.h"
#include "TSensorScreenEntries.h"
#include "TUiStateKirvanAdvance.h"
#include "TUiStateKirvanBasic.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateKirvanSetup.h"
#include "TUiStateKirVukoBasic.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateKirVukoSetup.h"

namespace {
using KC = TUiStateKirvanCalib;
using VC = TUiStateKirVukoCalib;

TUiState* KirvanCalibration(SensorPortT port) {
    return KC::CreateCalWizard(port, nullptr, KC::CAL_CHOICE, KC::SRC_OWN);
}

// The settings menus' "calculate" rows: the wizard works on the menu's copy.
TUiState* KirvanFromMenu(SensorPortT port, TUiState* home, u32 type, u32 source) {
    TPgmSettings* copy = source == KC::SRC_TECH_SUPPORT ? TUiStateKirvanAdvance::MyPgm() : TUiStateKirvanBasic::MyPgm();
    return KC::CreateCalWizard(port, home, static_cast<KC::KirvanCalibrationTypeT>(type),
                               static_cast<KC::CalibrationRoutineSrcT>(source), copy);
}

TUiState* VukoCalibration(SensorPortT port) { return VC::CreateCalWizard(port, nullptr, VC::CAL_CHOICE, 0, 0); }

TUiState* VukoFromMenu(SensorPortT port, TUiState* home, u32 type, u32 useMenuCopy, u32 fromSetup) {
    return VC::CreateCalWizard(port, home, static_cast<VC::CalibrationTypeT>(type), static_cast<char>(useMenuCopy),
                               static_cast<char>(fromSetup), TUiStateKirVukoBasic::MyPgm());
}
}  // namespace

void TAvWizardEntries::Install() {
    using E = TSensorScreenEntries;
    E::Install(SENSOR_KIRVAN, E::ENTRY_SETUP, &TUiStateKirvanSetup::Create);
    E::Install(SENSOR_KIRVAN, E::ENTRY_CALIBRATION, &KirvanCalibration);
    E::Install(SENSOR_KIRVAN, E::ENTRY_CAL_LEVEL, &KirvanCalibration);
    TAvCalHooks::InstallKirvan(&KirvanFromMenu);
    E::Install(SENSOR_VUKO, E::ENTRY_SETUP, &TUiStateKirVukoSetup::Create);
    E::Install(SENSOR_VUKO, E::ENTRY_CALIBRATION, &VukoCalibration);
    E::Install(SENSOR_VUKO, E::ENTRY_CAL_LEVEL, &VukoCalibration);
    TAvCalHooks::InstallVuko(&VukoFromMenu);
}
