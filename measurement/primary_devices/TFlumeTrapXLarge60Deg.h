/*
 * Connects this size's own power law to TFlumeTrapFixed.
 */
#pragma once
#include "TFlumeTrapFixed.h"

// Extra-large 60-degree V trapezoidal flume.
class TFlumeTrapXLarge60Deg : public TFlumeTrapFixed {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    // Exactly one foot, where the power is 1 and the flow equals the coefficient.
    static constexpr double MAX_LVL_INCHES = 12;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrapXLarge60Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_XLARGE_60DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
