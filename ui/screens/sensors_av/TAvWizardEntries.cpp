/*
 * Registers the setup and calibration wizards of both sensors in the entry table. An entry passes
 * just a port, so two small adapters supply the remaining arguments: no home state and the page
 * that asks for the kind.
 */
#include "TAvWizardEntries.h"

#include "TSensorScreenEntries.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateKirvanSetup.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateKirVukoSetup.h"

namespace {
using KC = TUiStateKirvanCalib;
using VC = TUiStateKirVukoCalib;

TUiState* KirvanCalibration(SensorPortT port) {
    return KC::CreateCalWizard(port, nullptr, KC::CAL_CHOICE, KC::SRC_OWN);
}

TUiState* VukoCalibration(SensorPortT port) { return VC::CreateCalWizard(port, nullptr, VC::CAL_CHOICE, 0, 0); }
}  // namespace

void TAvWizardEntries::Install() {
    using E = TSensorScreenEntries;
    E::Install(SENSOR_KIRVAN, E::ENTRY_SETUP, &TUiStateKirvanSetup::Create);
    E::Install(SENSOR_KIRVAN, E::ENTRY_CALIBRATION, &KirvanCalibration);
    // Both calibration entries share one adapter, so the level entry also opens on the choice of
    // kind.
    E::Install(SENSOR_KIRVAN, E::ENTRY_CAL_LEVEL, &KirvanCalibration);
    E::Install(SENSOR_VUKO, E::ENTRY_SETUP, &TUiStateKirVukoSetup::Create);
    E::Install(SENSOR_VUKO, E::ENTRY_CALIBRATION, &VukoCalibration);
    E::Install(SENSOR_VUKO, E::ENTRY_CAL_LEVEL, &VukoCalibration);
}
