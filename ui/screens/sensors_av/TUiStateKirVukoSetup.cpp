/*
 * Starts the setup wizard for a port from a constant definition and hands its level step to the
 * calibration wizard.
 */
#include "TUiStateKirVukoSetup.h"

#include <memory>

#include "TSetupWizardStep.h"
#include "TUiStateKirVukoCalib.h"

const TSetupWizard::DefT TUiStateKirVukoSetup::m_def = {SENSOR_VUKO, TSetupWizard::HEADING_TEXT_THEN_BLANK, false,
                                                        nullptr, &TUiStateKirVukoSetup::LevelCalibration,
                                                        /*stepsFollow*/ false,
                                                        /*followsLastDimension*/ false,
                                                        /*titleHome*/ true};

TUiState* TUiStateKirVukoSetup::Create(SensorPortT port) {
    auto wizard = std::make_unique<TSetupWizard>(m_def, port);
    // Loading has to come before the move, which leaves the local pointer empty.
    wizard->Load();
    return new TSetupWizardStep(std::move(wizard), TSetupWizard::STEP_METHOD);
}

TUiState* TUiStateKirVukoSetup::LevelCalibration(const TSetupWizard& w, short homeLevel) {
    (void)homeLevel;
    // The 0 lends no settings copy; the 1 gives the level pages the setup title.
    return TUiStateKirVukoCalib::CreateCalWizard(w.Port(), w.Home(), TUiStateKirVukoCalib::CAL_LEVEL, 0, 1);
}
