#pragma once
#include "TWeirRect.h"

// Contracted rectangular weir: the end contractions narrow the nappe.
class TWeirCr : public TWeirRect {
public:
    TWeirCr() : TWeirRect(PD_WEIR_CR, Rating) {}

private:
    static double Rating(double l, double h);
};
