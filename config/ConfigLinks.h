#pragma once
#include "TLink.h"
#include "Types.h"

// The upward calls of the settings and the live program, one link per
// provider (events go through eventSinkLinkG of the utility layer).

// The data log's now-values and how much of it is used.
class IDataLogView {
public:
    virtual f32 NowValue(u8 channel) = 0;
    virtual f32 DataLogPercentUsed() = 0;

protected:
    ~IDataLogView() = default;
};

// The alarm status register.
class IAlarmStatus {
public:
    virtual u64 AlarmStatus() = 0;

protected:
    ~IAlarmStatus() = default;
};

// The sensor type detected on a sensor port 0-3.
class ISensorTypes {
public:
    virtual u8 SensorType(u8 port) = 0;

protected:
    ~ISensorTypes() = default;
};

// The averaged supply voltage.
class ISupplyVoltage {
public:
    virtual f32 SupplyVoltage() = 0;

protected:
    ~ISupplyVoltage() = default;
};

// The I/O board's health.
class IIoHealth {
public:
    struct IoHealthStruct {
        u8 relay;  // 2 bits
        u8 dout;   // 2 bits
        u8 din;    // 2 bits
        u8 ain;    // 0 or 1
        u8 aout;   // 3 bits
    };
    virtual void IoHealth(IoHealthStruct& health) = 0;

protected:
    ~IIoHealth() = default;
};

// The password lock of the user interface.
class ISecurityLock {
public:
    virtual bool IsSecurityUnlocked(bool noPassword) = 0;

protected:
    ~ISecurityLock() = default;
};

// One step of what a destructive program change clears.
class IDestroyStep {
public:
    // The steps, in the order they are run.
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
    virtual void Clear() = 0;

protected:
    ~IDestroyStep() = default;
};

// The manufacturing calibration of an analog output of either I/O board:
// DAC counts per mA and the count offset (board: TIoCalCheck::BoardT).
class IAoMfgCal {
public:
    virtual bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) = 0;

protected:
    ~IAoMfgCal() = default;
};

// The RT5300 driver selects the command of its next forced query.
class IBubblerCmd {
public:
    virtual void SetBubblerDataCmd(u8 code, u8 port) = 0;

protected:
    ~IBubblerCmd() = default;
};

// Stand-ins: no values (0), sensor not detected, all-zero health; the lock
// is open exactly when no password is set; a step clears nothing; no
// output calibration (the caller keeps gain 1, offset 0); no RT5300 driver.
extern TLink<IDataLogView> dataLogViewLinkG;
extern TLink<IAlarmStatus> alarmStatusLinkG;
extern TLink<ISensorTypes> sensorTypesLinkG;
extern TLink<ISupplyVoltage> supplyVoltageLinkG;
extern TLink<IIoHealth> ioHealthLinkG;
extern TLink<ISecurityLock> securityLockLinkG;
extern TLink<IAoMfgCal> aoMfgCalLinkG;
extern TLink<IBubblerCmd> bubblerCmdLinkG;
extern TLink<IDestroyStep> destroyStepLinkG[IDestroyStep::DESTROY_STEP_COUNT];

// Runs every step in the order above.
void RunDestroySteps();
// Every link of this layer on its stand-in (tests).
void WireConfigStandIns();
