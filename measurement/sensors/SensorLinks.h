#pragma once
#include "TDataDef.h"
#include "TLink.h"
#include "Types.h"

// The upward calls of the sensor drivers.

// The port screens' table of each port's sensor type.
class ISensorTypeForUI {
public:
    virtual void SetSensorType(SensorPortT port, SensorTypeT type) = 0;

protected:
    ~ISensorTypeForUI() = default;
};

// What the sensor object asks of the rest of the program.
class ISensorSurroundings {
public:
    // The supply mode of the power manager (0 to 5; 5 critical).
    virtual u8 SupplyMode() = 0;
    // After each query round: the internal I/O and the I/O module refresh.
    virtual void RefreshIntIo() = 0;
    virtual void RefreshIo() = 0;
    // The rain object's tip count, its conversion and rate history.
    virtual u32 GetRainCounter() = 0;
    virtual f32 ConvertCountsToRain(u32 counts) = 0;
    virtual void AddToRateHistory(u32 secs, u32 counts) = 0;

protected:
    ~ISensorSurroundings() = default;
};

// Stand-ins: the type is dropped (no port screens); supply mode 0, the
// refreshes dropped, no rain.
extern TLink<ISensorTypeForUI> sensorTypeForUILinkG;
extern TLink<ISensorSurroundings> sensorSurroundingsLinkG;

// Every link of this layer on its stand-in (tests).
void WireSensorStandIns();
