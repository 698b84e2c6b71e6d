#pragma once
#include "TStandInSensor.h"

// The RT5200 driver's place: until its protocol is in the program the port
// is never identified.
class TUlvex : public TStandInSensor {
public:
    TUlvex() : TStandInSensor(SENSOR_ULVEX) {}
};
