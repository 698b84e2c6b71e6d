#pragma once
#include "Types.h"

// What the settings and the live program need from the layers above them:
// the event log, the data log's now-values and use, the alarm status, the
// detected sensor types, the supply voltage, the I/O board's health, the
// password lock, and the clearing steps of a destructive program change.
// The owners wire their operations at start-up; until then a stand-in
// answers (events dropped, no values, nothing to clear).
class TConfigLinks {
public:
    struct IoHealthStruct {
        u8 relay;  // 2 bits
        u8 dout;   // 2 bits
        u8 din;    // 2 bits
        u8 ain;    // 0 or 1
        u8 aout;   // 3 bits
    };

    // What a destructive program change clears, in the order it clears it.
    enum DestroyStepT : u32 {
        DESTROY_DATA_LOG_NOW = 0,      // the data log's now-values
        DESTROY_DATA_LOG_ERASE,        // the data log, in the background
        DESTROY_SENSOR_TOTALS,         // non-resettable sensor totals
        DESTROY_INT_IO_TOTALS,         // both totals of the internal analog input
        DESTROY_IO_TOTALS,             // both totals of the module analog inputs
        DESTROY_RESETTABLE_TOTALS,     // every resettable flow total in NV memory
        DESTROY_SENSOR_PACE_RESIDUE,   // flow-pacing residues of the sensor ports
        DESTROY_INT_IO_PACE_RESIDUE,   // of the internal analog input
        DESTROY_IO_PACE_RESIDUE,       // of module inputs 0 and 1
        DESTROY_ALARM_STATUS,          // the alarm status register
        DESTROY_ALARM_LOG_ERASE,       // the alarm log, in the background
        DESTROY_LOG_INTERVAL,          // alarm logging interval count reset
        DESTROY_STEP_COUNT
    };

    typedef void (*AddEventFn)(u32 id, char lock);
    typedef f32 (*NowValueFn)(u8 channel);
    typedef f32 (*PercentUsedFn)();
    typedef u64 (*AlarmStatusFn)();
    typedef u8 (*SensorTypeFn)(u8 port);
    typedef f32 (*SupplyVoltageFn)();
    typedef void (*IoHealthFn)(IoHealthStruct& health);
    typedef bool (*UnlockedFn)();
    typedef void (*StepFn)();

    // A null operation restores the stand-in.
    static void WireEventLog(AddEventFn add);
    static void WireDataLog(NowValueFn now, PercentUsedFn used);
    static void WireAlarmStatus(AlarmStatusFn read);
    static void WireSensorType(SensorTypeFn type);
    static void WireSupplyVoltage(SupplyVoltageFn volts);
    static void WireIoHealth(IoHealthFn health);
    static void WireSecurity(UnlockedFn unlocked);
    static void WireDestroyStep(DestroyStepT step, StepFn fn);
    // Every stand-in back (tests).
    static void Reset();

    static void AddEvent(u32 id, char lock);
    static f32 NowValue(u8 channel);
    static f32 DataLogPercentUsed();
    static u64 AlarmStatus();
    static u8 SensorType(u8 port);
    static f32 SupplyVoltage();
    static void IoHealth(IoHealthStruct& health);
    // Unwired: unlocked exactly when no password is set.
    static bool IsSecurityUnlocked(bool noPassword);
    // Runs every wired step in the order above.
    static void RunDestroySteps();
};
