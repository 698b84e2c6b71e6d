#pragma once
#include "TFlumeTrapFixed.h"

// Small 60-degree V trapezoidal flume (the large one's rating, a lower maximum).
class TFlumeTrapSmall60Deg : public TFlumeTrapFixed {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr double MAX_LVL_INCHES = 4;
    static constexpr double MIN_FLOW_CFS = 0;

    TFlumeTrapSmall60Deg() : TFlumeTrapFixed(PD_FLUME_TRAP_SMALL_60DEG, MIN_LVL_INCHES, MAX_LVL_INCHES, Rating) {}

private:
    static double Rating(double h);
};
