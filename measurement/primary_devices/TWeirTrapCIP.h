/*
 * Pairs the shared straight-crest handling with its own device type and rating coefficient.
 */
#pragma once
#include "TWeirRect.h"

// Cipolletti (trapezoidal) weir.
class TWeirTrapCIP : public TWeirRect {
public:
    static constexpr double K_CONST = 3.367;
    TWeirTrapCIP() : TWeirRect(PD_WEIR_TRAP_CIP, Rating) {}

private:
    static double Rating(double l, double h);
};
