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

// The sensor object's forced query of one port, for the screens and the
// remote commands; 1 when it accepted the request (one runs at a time).
class IForcedQuery {
public:
    virtual u8 ForceQuery(SensorPortT port, char force) = 0;

protected:
    ~IForcedQuery() = default;
};

// Stand-ins: the type is dropped (no port screens); every forced query is
// refused (no sensor object).
extern TLink<ISensorTypeForUI> sensorTypeForUILinkG;
extern TLink<IForcedQuery> forcedQueryLinkG;

// Every link of this layer on its stand-in (tests).
void WireSensorStandIns();
