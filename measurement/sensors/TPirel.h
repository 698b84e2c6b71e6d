#pragma once
#include "TSmartSensor.h"

// The RT5100 driver's place: the sensor is identified like every smart
// sensor, but its readings are not taken yet (the get-data table is empty).
class TPirel : public TSmartSensor {
public:
    SensorTypeT GetSensorType() override { return SENSOR_PIREL; }
    u8 SendGetDataCmds(char, u32* state, MeasureTypeT) override {
        if (state != nullptr) *state = 0;
        return 0;
    }
    void ProcessRawData(MeasureTypeT, TTimeDate&, char) override {}
};
