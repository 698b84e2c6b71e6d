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

// Stand-in: the type is dropped (no port screens).
extern TLink<ISensorTypeForUI> sensorTypeForUILinkG;

// Every link of this layer on its stand-in (tests).
void WireSensorStandIns();
