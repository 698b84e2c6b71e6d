#pragma once
#include "TDataDef.h"
#include "Types.h"

class TUiState;

// The screens the port settings and Calibration menus open, by sensor type
// and entry; the I/O calibrations are entries of the internal board
// (SENSOR_LOGGER) and of the module (SENSOR_IO_MODULE), opened without a
// port. Each screen family installs its rows at bring-up, so the menus never
// link the families; a row not installed opens nothing and the menu stays.
class TSensorScreenEntries {
public:
    enum EntryT : u32 {
        ENTRY_SETUP,
        ENTRY_CALIBRATION,  // from the port settings menu
        ENTRY_BASIC,
        ENTRY_FLOW,
        ENTRY_APPLICATION,
        ENTRY_ADVANCED,
        ENTRY_TECH_SUPPORT,
        ENTRY_CAL_LEVEL,     // Calibration menu rows
        ENTRY_CAL_VELOCITY,
        ENTRY_IO_AI,  // the I/O calibrations
        ENTRY_IO_AO1,
        ENTRY_IO_AO2,
        ENTRY_IO_AO3,
        ENTRY_IO_MODULE,
        ENTRY_COUNT
    };
    typedef TUiState* (*CreateFuncT)(SensorPortT port);

    static void Install(SensorTypeT type, EntryT entry, CreateFuncT f);
    // Null when the type has no such screen (yet).
    static TUiState* Open(SensorTypeT type, EntryT entry, SensorPortT port = SENSOR_PORT_NONE);
    static void Clear();

private:
    static constexpr u32 kTypes = 12;
    static CreateFuncT m_rows[kTypes][ENTRY_COUNT];
};
