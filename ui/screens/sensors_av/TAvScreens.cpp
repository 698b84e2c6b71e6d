/*
 * Registers the creators of the settings menus by sensor type and entry, so the entry table can
 * open them without naming their classes. Kir-Van gets three entries and Kir-Vuko two, with none
 * for tech support.
 */
#include "TAvScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateKirVukoAdvance.h"
#include "TUiStateKirVukoBasic.h"
#include "TUiStateKirvanAdvance.h"
#include "TUiStateKirvanApp.h"
#include "TUiStateKirvanBasic.h"

void TAvScreens::Install() {
    TSensorScreenEntries::Install(SENSOR_KIRVAN, TSensorScreenEntries::ENTRY_BASIC, &TUiStateKirvanBasic::Create);
    // The class names don't follow the entries here: TUiStateKirvanApp is the advanced menu, and
    // TUiStateKirvanAdvance the tech support one.
    TSensorScreenEntries::Install(SENSOR_KIRVAN, TSensorScreenEntries::ENTRY_ADVANCED, &TUiStateKirvanApp::Create);
    TSensorScreenEntries::Install(SENSOR_KIRVAN, TSensorScreenEntries::ENTRY_TECH_SUPPORT,
                                  &TUiStateKirvanAdvance::Create);
    TSensorScreenEntries::Install(SENSOR_VUKO, TSensorScreenEntries::ENTRY_BASIC, &TUiStateKirVukoBasic::Create);
    TSensorScreenEntries::Install(SENSOR_VUKO, TSensorScreenEntries::ENTRY_ADVANCED, &TUiStateKirVukoAdvance::Create);
}
