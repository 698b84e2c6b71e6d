/*
 * Passes a port's reported sensor type on to TUiStatePortAssign.
 */
#include "TPortTypeSink.h"

#include "TUiStatePortAssign.h"

void TPortTypeSink::SetSensorType(SensorPortT port, SensorTypeT type) { TUiStatePortAssign::SetSensorType(port, type); }
