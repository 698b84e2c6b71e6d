/*
 * Fills a settings menu from a static table and decides row by row what is shown, enabled and
 * opened. SENSOR_ROWS expands to seven rows for a port, each with port, sensor type and entry
 * packed into its arg word, which the shared callbacks unpack again. The five analog and module
 * rows after them use arg as a plain entry number and have callbacks of their own. Detection,
 * locks and settings are asked anew in the callbacks, so the menu keeps no state that could go
 * stale.
 */
#include "TUiStateCalibration.h"

#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorText.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 82;
using E = TSensorScreenEntries;

// A sensor row's word: port, detected type and entry.
constexpr u32 Arg(u32 port, SensorTypeT type, E::EntryT entry) { return port | (type << 8) | (entry << 16); }
// Takes back what Arg packed. Port 2, type 5 and entry 1 give 2 + 1280 + 65536 = 66818, and 66818
// & 0xFF is 2 again. Port and type must each stay below 256, or they would run into the next
// field.
SensorPortT PortOf(u32 arg) { return static_cast<SensorPortT>(arg & 0xFF); }
SensorTypeT TypeOf(u32 arg) { return static_cast<SensorTypeT>((arg >> 8) & 0xFF); }
// The entry is the topmost field, so the shift alone isolates it.
E::EntryT EntryOf(u32 arg) { return static_cast<E::EntryT>(arg >> 16); }

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextCalibration6); }

// The table has rows for every port and type pair; comparing the detected type with the row's own
// leaves the matching ones. For SENSOR_PIREL two rows match, level and velocity, and both show.
bool SensorShown(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    return TPortReadiness::IsShownPort(PortOf(r.arg)) && TSensor::GetSensorType(PortOf(r.arg)) == TypeOf(r.arg);
}
bool SensorOpen(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    return TPortReadiness::AreOthersSettled(PortOf(r.arg)) && TUiState::IsSecurityUnlocked();
}
TUiState* OpenSensor(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    return E::Open(TypeOf(r.arg), EntryOf(r.arg), PortOf(r.arg));
}

// Here arg is a bare entry, not a word made by Arg. Output channels count from 0, so ENTRY_IO_AO1
// asks for channel 0, and the third output also needs model type 1. The default case serves the
// module row, which needs both the settings flag and a connected module.
bool IoShown(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    switch (r.arg) {
        case E::ENTRY_IO_AI: return pgm->GetAIIntChanEn() != 0;
        case E::ENTRY_IO_AO1: return pgm->GetAOIntChanEn(0) != 0;
        case E::ENTRY_IO_AO2: return pgm->GetAOIntChanEn(1) != 0;
        case E::ENTRY_IO_AO3: return mfgSettingsG.GetModelType() == 1 && pgm->GetAOIntChanEn(2) != 0;
        default: return genSettingsG.GetRT54KEnFlgStat() != 0 && ioFsmG.IsModuleConnected();
    }
}
bool Unlocked(TSettingsMenu&, const TSettingsMenu::RowT&) { return TUiState::IsSecurityUnlocked(); }
// The module opens under its own sensor type, the analog entries under SENSOR_LOGGER. No port is
// passed, as these rows belong to none.
TUiState* OpenIo(TSettingsMenu&, const TSettingsMenu::RowT& r) {
    const E::EntryT entry = static_cast<E::EntryT>(r.arg);
    return E::Open(entry == E::ENTRY_IO_MODULE ? SENSOR_IO_MODULE : SENSOR_LOGGER, entry);
}

// Select does nothing while locked.
void Rebuilt(TSettingsMenu& m) { m.Window()->PromptBar()->VisibleRight(TUiState::IsSecurityUnlocked() ? 1 : 0); }

}  // namespace

// One port's rows: P is packed as the port, the other parameters are the row texts. SENSOR_PIREL
// takes two of them, so its rows differ in text and entry alone. The last row ends without a
// comma, so each use has to supply one.
#define SENSOR_ROWS(P, KIRVAN, VUKO, PLVL, PVEL, ULVEX, PH, BUB)                                                   \
    {KIRVAN, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                                  \
     Arg(P, SENSOR_KIRVAN, E::ENTRY_CAL_LEVEL)},                                                                   \
        {VUKO, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                                \
         Arg(P, SENSOR_VUKO, E::ENTRY_CAL_LEVEL)},                                                                 \
        {PLVL, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                                \
         Arg(P, SENSOR_PIREL, E::ENTRY_CAL_LEVEL)},                                                                \
        {PVEL, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                                \
         Arg(P, SENSOR_PIREL, E::ENTRY_CAL_VELOCITY)},                                                             \
        {ULVEX, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                               \
         Arg(P, SENSOR_ULVEX, E::ENTRY_CAL_LEVEL)},                                                                \
        {PH, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor, Arg(P, SENSOR_PH, E::ENTRY_CAL_LEVEL)}, \
        {BUB, ITEM_LIST, nullptr, nullptr, &SensorShown, &SensorOpen, &OpenSensor,                                 \
         Arg(P, SENSOR_BUBBLER, E::ENTRY_CAL_LEVEL)}

// By port, then by the table's order of sensor types; each tag names its
// port, whatever the list position.
const TSettingsMenu::RowT TUiStateCalibration::m_rows[] = {
    SENSOR_ROWS(0, kTextSensor1KirVan, kTextSensor1KirVuko, kTextSensor1RT5100Level,
                kTextSensor1RT5100Velocity, kTextSensor1RT5200Level, kTextSensor1DigitalPH, kTextSensor1RT5300Level),
    SENSOR_ROWS(1, kTextSensor2KirVan, kTextSensor2KirVuko, kTextSensor2RT5100Level,
                kTextSensor2RT5100Velocity, kTextSensor2RT5200Level, kTextSensor2DigitalPH, kTextSensor2RT5300Level),
    SENSOR_ROWS(2, kTextSensor3KirVan, kTextSensor3KirVuko, kTextSensor3RT5100Level,
                kTextSensor3RT5100Velocity, kTextSensor3RT5200Level, kTextSensor3DigitalPH, kTextSensor3RT5300Level),
    SENSOR_ROWS(3, kTextSensor4KirVan, kTextSensor4KirVuko, kTextSensor4RT5100Level,
                kTextSensor4RT5100Velocity, kTextSensor4RT5200Level, kTextSensor4DigitalPH, kTextSensor4RT5300Level),
    {kTextAnalogInput, ITEM_LIST, nullptr, nullptr, &IoShown, &Unlocked, &OpenIo, E::ENTRY_IO_AI},
    {kTextAnalogOutput1, ITEM_LIST, nullptr, nullptr, &IoShown, &Unlocked, &OpenIo, E::ENTRY_IO_AO1},
    {kTextAnalogOutput2, ITEM_LIST, nullptr, nullptr, &IoShown, &Unlocked, &OpenIo, E::ENTRY_IO_AO2},
    {kTextAnalogOutput3, ITEM_LIST, nullptr, nullptr, &IoShown, &Unlocked, &OpenIo, E::ENTRY_IO_AO3},
    {kTextModule4, ITEM_LIST, nullptr, nullptr, &IoShown, &Unlocked, &OpenIo, E::ENTRY_IO_MODULE},
};
#undef SENSOR_ROWS

// The class declares m_rows without a size, so this definition must come after the array's for
// sizeof to work. The count then follows the table by itself.
const TSettingsMenu::MenuT TUiStateCalibration::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                          true, false, 0, &Rebuilt};

// The menu covers all ports, so the base gets none and each sensor row brings its port in arg.
TUiStateCalibration::TUiStateCalibration() : TSettingsMenu(m_menu, SENSOR_PORT_NONE) {}

TUiStateCalibration::~TUiStateCalibration() = default;
