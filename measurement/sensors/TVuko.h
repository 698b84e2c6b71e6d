#pragma once
#include "TStandInSensor.h"

// The Kir-Vuko driver's place: until its protocol is in the program the port
// is never identified.
class TVuko : public TStandInSensor {
public:
    TVuko() : TStandInSensor(SENSOR_VUKO) {}
};
