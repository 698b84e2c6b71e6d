/*
 * Binds a power-law rating to TFlumeTrapFixed with this size's limits.
 */
#pragma once
#include "TFlumeTrapFixed.h"

// Large 60-degree V trapezoidal flume.
class TFlumeTrapLarge60Deg : public TFlumeTrapFixed {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    // Equal to 0.56 foot, the unit in which Rating takes its head.
    static constexpr double MAX_LVL_INCHES = 6.72;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrapLarge60Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_LARGE_60DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
