#pragma once
#include "TStandInSensor.h"

// The Kir-Van driver's place: until its protocol is in the program the port
// is never identified.
class TKirvan : public TStandInSensor {
public:
    TKirvan() : TStandInSensor(SENSOR_KIRVAN) {}
};
