/*
 * Binds this size's rating and level limits to TFlumeTrapFixed.
 */
#pragma once
#include "TFlumeTrapFixed.h"

// Trapezoidal flume, 12-inch 45-degree.
class TFlumeTrap12Inch45Deg : public TFlumeTrapFixed {
public:
    // Equal to 0.2 foot; below it the base class uses its line instead of Rating.
    static constexpr double MIN_LVL_INCHES = 2.4;
    static constexpr double MAX_LVL_INCHES = 14.4;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrap12Inch45Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_12IN_45DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
