#pragma once
#include "Types.h"

class TUiState;

// The screens that the menus and tiles open, one row each in TUiTargets.cpp.
// A target whose creator gives no screen opens the stand-in list under the
// row's title ("Back" goes back; its rows try the item layouts and editors).
enum TUiTargetT : u32 {
    TARGET_PROGRAMMING,
    TARGET_TOTALIZERS,
    TARGET_SENSOR_SETUP,  // also the hardware setup's "Configure Sensors"
    TARGET_HW_SETUP,
    TARGET_CALIBRATION,
    TARGET_GEN_SETTINGS,
    TARGET_SECURITY,
    TARGET_MEAS_LOG,
    TARGET_SAMPLE_LOG,
    TARGET_EVENT_LOG,
    TARGET_ALARM_LOG,
    TARGET_CLEAR_DATA,
    TARGET_INT_IO_DIAG,
    TARGET_IO_DIAG,
    TARGET_SENSOR_DIAG,  // argument: the sensor port 0-3
    TARGET_PORT_ASSIGN,
    TARGET_KEYPAD_TEST,
    TARGET_DISPLAY_TEST,
    TARGET_DATALOG_SLIDES,
    TARGET_TOTALIZER_SLIDES,
    TARGET_SLIDESHOW,
    TARGET_STATUS_DISPLAY_SETUP,
    TARGET_FLOW_PACING,
    TARGET_DATALOG_PROGRAM,  // argument 1: its left prompt is "Save"
    TARGET_IMPORT_EXPORT,  // the general settings' "Export / Import"
    TARGET_COMM_SETUP,     // the hardware setup's "Communication"
    TARGET_IO_SETUP,       // the hardware setup's "I/O"
    TARGET_COUNT
};

class TUiTargets {
public:
    // A new screen of the target; never null.
    static TUiState* Create(TUiTargetT target, u32 arg = 0);

private:
    typedef TUiState* (*CreateFuncT)(u32 arg);
    struct RowT {
        TUiTargetT target;
        u32 titleText;  // the stand-in's title
        CreateFuncT create;
    };
    static const RowT* Find(TUiTargetT target);

    static const RowT m_rows[];
};
