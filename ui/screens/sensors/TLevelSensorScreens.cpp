/*
 * Enters the creators of the ULVEX and bubbler screens in the shared entry table, keyed by sensor
 * type and entry. It only stores function pointers; no screen is built here.
 */
#include "TLevelSensorScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateBubblerCalib.h"
#include "TUiStateBubblerSetup.h"
#include "TUiStateUlvexAdvance.h"
#include "TUiStateUlvexApp.h"
#include "TUiStateUlvexBasic.h"
#include "TUiStateUlvexCalib.h"
#include "TUiStateUlvexSetup.h"

void TLevelSensorScreens::Install() {
    using E = TSensorScreenEntries;
    E::Install(SENSOR_ULVEX, E::ENTRY_SETUP, &TUiStateUlvexSetup::Create);
    E::Install(SENSOR_ULVEX, E::ENTRY_BASIC, &TUiStateUlvexBasic::Create);
    E::Install(SENSOR_ULVEX, E::ENTRY_APPLICATION, &TUiStateUlvexApp::Create);
    E::Install(SENSOR_ULVEX, E::ENTRY_ADVANCED, &TUiStateUlvexAdvance::Create);
    E::Install(SENSOR_ULVEX, E::ENTRY_CALIBRATION, &TUiStateUlvexCalib::Create);
    // The general calibration entry and the level calibration entry open the same screen, so a new
    // creator has to go into both rows.
    E::Install(SENSOR_ULVEX, E::ENTRY_CAL_LEVEL, &TUiStateUlvexCalib::Create);
    // The bubbler gets no application or advanced entry here, unlike the ULVEX.
    E::Install(SENSOR_BUBBLER, E::ENTRY_SETUP, &TUiStateBubblerSetup::Create);
    E::Install(SENSOR_BUBBLER, E::ENTRY_BASIC, &TUiStateBubblerBasic::Create);
    E::Install(SENSOR_BUBBLER, E::ENTRY_CALIBRATION, &TUiStateBubblerCalib::Create);
    E::Install(SENSOR_BUBBLER, E::ENTRY_CAL_LEVEL, &TUiStateBubblerCalib::Create);
}
