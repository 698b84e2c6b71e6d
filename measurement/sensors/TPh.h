#pragma once
#include "TSmartSensor.h"

// The digital pH sensor (device id 17 or 52): a kept-power smart sensor.
class TPh : public TSmartSensor {
public:
    void Init(SensorPortT port) override;
    SensorTypeT GetSensorType() override { return SENSOR_PH; }
};
