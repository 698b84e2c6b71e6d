#pragma once
#include "TWeirRect.h"

// Rectangular weir without end contractions.
class TWeirNoCr : public TWeirRect {
public:
    TWeirNoCr() : TWeirRect(PD_WEIR_NO_CR, Rating) {}

private:
    static double Rating(double l, double h);
};
