/*
 * Gives TFlumeTrapFixed a rating that holds from zero level.
 */
#pragma once
#include "TFlumeTrapFixed.h"

// Trapezoidal flume, 8-inch 60-degree.
class TFlumeTrap8Inch60Deg : public TFlumeTrapFixed {
public:
    // With a minimum of 0 the base class never takes its straight-line branch.
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr double MAX_LVL_INCHES = 26.4;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrap8Inch60Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_8IN_60DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
