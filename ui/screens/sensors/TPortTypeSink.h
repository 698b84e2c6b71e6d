#pragma once
#include "SensorLinks.h"

// The sensor object's identified types, into the port assignment's table.
class TPortTypeSink : public ISensorTypeForUI {
public:
    void SetSensorType(SensorPortT port, SensorTypeT type) override;
};
