/*
 * Gives TFlumeTrapFixed the polynomial and limits for this size.
 */
#pragma once
#include "TFlumeTrapFixed.h"

// Trapezoidal flume, 2-inch 45-degree.
class TFlumeTrap2Inch45Deg : public TFlumeTrapFixed {
public:
    // The polynomial is not zero at zero head, but the base class's line below this level is.
    static constexpr double MIN_LVL_INCHES = 2.4;
    static constexpr double MAX_LVL_INCHES = 10;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrap2Inch45Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_2IN_45DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
