#pragma once
#include "TDataDef.h"
#include "Types.h"

class TUiState;

// The screens the port settings and Calibration menus open, by sensor type
// and entry, and the I/O calibrations. Each screen family installs its rows
// at bring-up, so the menus never link the families; a row not installed
// opens nothing and the menu stays.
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
        ENTRY_COUNT
    };
    enum IoEntryT : u32 { IO_INT_AI, IO_INT_AO1, IO_INT_AO2, IO_INT_AO3, IO_RT5404, IO_COUNT };
    typedef TUiState* (*CreateFuncT)(SensorPortT port);
    typedef TUiState* (*CreateIoFuncT)();

    static void Install(SensorTypeT type, EntryT entry, CreateFuncT f);
    static void InstallIo(IoEntryT entry, CreateIoFuncT f);
    // Null when the type has no such screen (yet).
    static TUiState* Open(SensorTypeT type, EntryT entry, SensorPortT port);
    static TUiState* OpenIo(IoEntryT entry);
    static void Clear();

private:
    static constexpr u32 kTypes = 12;
    static CreateFuncT m_rows[kTypes][ENTRY_COUNT];
    static CreateIoFuncT m_ioRows[IO_COUNT];
};
