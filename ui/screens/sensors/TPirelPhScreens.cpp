#include "TPirelPhScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateFlowSettings.h"
#include "TUiStatePirelSetup.h"

void TPirelPhScreens::Install() {
    using E = TSensorScreenEntries;
    // One Flow Settings screen serves every family (the port menu hides it
    // for pH).
    E::Install(SENSOR_IDENTIFYING, E::ENTRY_FLOW, &TUiStateFlowSettings::Create);
    E::Install(SENSOR_PIREL, E::ENTRY_SETUP, &TUiStatePirelSetup::Create);
}
