/*
 * Answers from the current detection state in TSensor whether work on a port may start; nothing is
 * cached, so an answer can change from one call to the next.
 */
#include "TPortReadiness.h"

#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSensor.h"

u32 TPortReadiness::NumSensorPorts() { return mfgSettingsG.GetModelType() == 1 ? 4 : 2; }

// Ports 1 and 4 both take the default, so port 1 waits for its own identification.
SensorPortT TPortReadiness::CompanionPort(SensorPortT port) {
    switch (port) {
        case SENSOR_PORT_2: return SENSOR_PORT_3;
        case SENSOR_PORT_3: return SENSOR_PORT_4;
        default: return SENSOR_PORT_1;
    }
}

bool TPortReadiness::IsCompanionSettled(SensorPortT port) {
    return TSensor::GetSensorType(CompanionPort(port)) != SENSOR_IDENTIFYING;
}

bool TPortReadiness::AreOthersSettled(SensorPortT port) {
    for (u32 p = 0; p < 4; ++p) {
        if (p != port && TSensor::GetSensorType(static_cast<SensorPortT>(p)) == SENSOR_IDENTIFYING) return false;
    }
    return true;
}

bool TPortReadiness::IsReadyForCalibration(SensorPortT port, SensorTypeT type) {
    // All four ports are polled whatever the model, not just the NumSensorPorts shown.
    for (u32 p = 0; p < 4; ++p) {
        if (TSensor::GetSensorType(static_cast<SensorPortT>(p)) == SENSOR_IDENTIFYING) return false;
    }
    return TSensor::GetSensorType(port) == type;
}

bool TPortReadiness::IsDetectedAsAssigned(SensorPortT port) {
    return static_cast<u32>(TSensor::GetSensorType(port)) == TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(port);
}
