/*
 * Supplies the rows and callbacks of a settings menu with one port assignment row and four port
 * rows. A port row's arg is the port itself, and the callbacks look up its assigned and detected
 * sensor types whenever they are called. Nothing is remembered in between, so a sensor plugged in
 * or reassigned shows up at the next refresh.
 */
#include "TUiStateConfigSensors.h"

#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TSensor.h"
#include "TSensorText.h"
#include "TUiStatePortAssign.h"
#include "TUiStatePortSettings.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;

SensorPortT PortOf(const TSettingsMenu::RowT& r) { return static_cast<SensorPortT>(r.arg); }
SensorTypeT Assigned(SensorPortT p) {
    return static_cast<SensorTypeT>(TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(p));
}

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextSensorSetup); }
bool Unlocked(TSettingsMenu&, const TSettingsMenu::RowT&) { return TUiState::IsSecurityUnlocked(); }
TUiState* OpenAssign(TSettingsMenu&, const TSettingsMenu::RowT&) { return new TUiStatePortAssign(); }

// The title uses the assigned type, not the detected one, so the row names the sensor the program
// expects even while another is plugged in.
TString PortLabel(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    TString s = TSensorText::PortTitle(kTextSetupPort, PortOf(r), Assigned(PortOf(r)));
    s.Append(TString::DOTS);
    return s;
}
bool PortShown(TSettingsMenu&, const TSettingsMenu::RowT& r) { return TPortReadiness::IsShownPort(PortOf(r)); }
// The assigned type must lie above SENSOR_LOGGER, so a port with that type or a lower one stays
// closed even when the detected type is equal to it.
bool PortOpen(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    const SensorTypeT t = Assigned(PortOf(r));
    return t > SENSOR_LOGGER && TUiState::IsSecurityUnlocked() && TSensor::GetSensorType(PortOf(r)) == t;
}
TUiState* OpenPort(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    return TUiStatePortSettings::CreatePortSettingsMenu(PortOf(r));
}

}  // namespace

const TSettingsMenu::RowT TUiStateConfigSensors::m_rows[] = {
    {kTextPortAssign, ITEM_ARROW, nullptr, nullptr, nullptr, &Unlocked, &OpenAssign, 0},
    {75, ITEM_LIST, &PortLabel, nullptr, &PortShown, &PortOpen, &OpenPort, SENSOR_PORT_1},
    {76, ITEM_LIST, &PortLabel, nullptr, &PortShown, &PortOpen, &OpenPort, SENSOR_PORT_2},
    {811, ITEM_LIST, &PortLabel, nullptr, &PortShown, &PortOpen, &OpenPort, SENSOR_PORT_3},
    {812, ITEM_LIST, &PortLabel, nullptr, &PortShown, &PortOpen, &OpenPort, SENSOR_PORT_4},
};

const TSettingsMenu::MenuT TUiStateConfigSensors::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                            true, false, 1, nullptr};

TUiStateConfigSensors::TUiStateConfigSensors() : TSettingsMenu(m_menu, SENSOR_PORT_NONE) {}

TUiStateConfigSensors::~TUiStateConfigSensors() = default;
