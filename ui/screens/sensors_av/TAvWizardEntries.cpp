#include "TAvWizardEntries.h"

#include "TSensorScreenEntries.h"
#include "TUiStateKirvanCalib.h"

namespace {
TUiState* KirvanCalibration(SensorPortT port) {
    return TUiStateKirvanCalib::CreateCalWizard(port, nullptr, TUiStateKirvanCalib::CAL_CHOICE,
                                                TUiStateKirvanCalib::SRC_OWN);
}
}  // namespace

void TAvWizardEntries::Install() {
    using E = TSensorScreenEntries;
    E::Install(SENSOR_KIRVAN, E::ENTRY_CALIBRATION, &KirvanCalibration);
    E::Install(SENSOR_KIRVAN, E::ENTRY_CAL_LEVEL, &KirvanCalibration);
}
