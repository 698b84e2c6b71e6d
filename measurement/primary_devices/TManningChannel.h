#pragma once
#include "TPrimaryDevice.h"

// The Manning channels: flow from the level alone, Q = (1.486 / n) * A *
// R^(2/3) * S^(1/2) in US customary units. Slope is always slot 3 and
// roughness slot 4 whatever the channel's dimensions.
class TManningChannel : public TPrimaryDevice {
public:
    static constexpr double MIN_SLOPE = 0;
    static constexpr double MAX_SLOPE = 1;
    static constexpr double MIN_ROUGHNESS_COEF = 0.001;
    static constexpr double MAX_ROUGHNESS_COEF = 0.75;
    static constexpr double MIN_LVL_INCHES = 0;

protected:
    TManningChannel(PrimDevTypeT type, u8 numArgs) : TPrimaryDevice(type, numArgs) {}
    // Checks and keeps slope (0 < S <= 1) and roughness (0.001 <= n <= 0.75).
    bool AcceptSlopeAndRoughness(double slope, double roughness);
    // The wetted area in square inches by CalcArea; false when it failed.
    bool AreaFt2(double level, double& area);
    // Flow of a wetted area (ft²) and perimeter (ft).
    int ManningFlow(double& flow, double area, double perimeter) const;

    double m_slope = 0;
    double m_roughness = 0;
};
