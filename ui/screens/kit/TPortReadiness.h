#pragma once
#include "TDataDef.h"
#include "Types.h"

// When the sensor screens may start work on a port. The rules differ on
// purpose and stay apart: the port menus look at one companion port, the
// Calibration menu at all other ports, a setup wizard at every port.
class TPortReadiness {
public:
    // Sensor ports of this model: four on model type 1, two on every other.
    static u32 NumSensorPorts();
    static bool IsShownPort(SensorPortT port) { return static_cast<u32>(port) < NumSensorPorts(); }
    // The port whose identification holds back a port's calibration entry.
    static SensorPortT CompanionPort(SensorPortT port);
    // The companion port is not identifying.
    static bool IsCompanionSettled(SensorPortT port);
    // None of the other three ports is identifying.
    static bool AreOthersSettled(SensorPortT port);
    // No port identifies and the port's detected sensor is the type.
    static bool IsReadyForCalibration(SensorPortT port, SensorTypeT type);
    // The detected sensor is the one the live program assigns.
    static bool IsDetectedAsAssigned(SensorPortT port);
};
