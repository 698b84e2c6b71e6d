/*
 * Enters the flow settings, PIREL and pH screen creators in the shared entry table. The flow
 * screen is entered once, under SENSOR_IDENTIFYING, rather than once per family. No screen is
 * built here.
 */
#include "TPirelPhScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateFlowSettings.h"
#include "TUiStatePhBasic.h"
#include "TUiStatePhCalib.h"
#include "TUiStatePhSetup.h"
#include "TUiStatePirelAdvance.h"
#include "TUiStatePirelBasic.h"
#include "TUiStatePirelCalib.h"
#include "TUiStatePirelSetup.h"

void TPirelPhScreens::Install() {
    using E = TSensorScreenEntries;
    // One Flow Settings screen serves every family (the port menu hides it
    // for pH).
    E::Install(SENSOR_IDENTIFYING, E::ENTRY_FLOW, &TUiStateFlowSettings::Create);
    E::Install(SENSOR_PIREL, E::ENTRY_SETUP, &TUiStatePirelSetup::Create);
    E::Install(SENSOR_PIREL, E::ENTRY_BASIC, &TUiStatePirelBasic::Create);
    E::Install(SENSOR_PIREL, E::ENTRY_ADVANCED, &TUiStatePirelAdvance::Create);
    // The general and the level calibration entries share one creator; velocity calibration below
    // has its own, because it starts the same class at another point.
    E::Install(SENSOR_PIREL, E::ENTRY_CALIBRATION, &TUiStatePirelCalib::CalibrationEntry);
    E::Install(SENSOR_PIREL, E::ENTRY_CAL_LEVEL, &TUiStatePirelCalib::CalibrationEntry);
    E::Install(SENSOR_PIREL, E::ENTRY_CAL_VELOCITY, &TUiStatePirelCalib::VelocityEntry);
    E::Install(SENSOR_PH, E::ENTRY_SETUP, &TUiStatePhSetup::Create);
    E::Install(SENSOR_PH, E::ENTRY_BASIC, &TUiStatePhBasic::Create);
    // Both pH calibration entries lead to one screen, and pH gets no advanced or velocity entry.
    E::Install(SENSOR_PH, E::ENTRY_CALIBRATION, &TUiStatePhCalib::Create);
    E::Install(SENSOR_PH, E::ENTRY_CAL_LEVEL, &TUiStatePhCalib::Create);
}
