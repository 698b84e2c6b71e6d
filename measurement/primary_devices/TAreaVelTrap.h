/*
 * Declares the trapezoidal channel device, whose Init must succeed before GetMaxLvl reports the
 * channel height instead of 0.
 */
#pragma once
#include "TPrimaryDevice.h"

// Area-velocity flow in a trapezoidal channel widening upwards.
class TAreaVelTrap : public TPrimaryDevice {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    // The width and height limits are exclusive: a dimension of exactly 0 is refused.
    static constexpr double MIN_BOTT_WIDTH_INCHES = 0;
    static constexpr double MIN_TOP_WIDTH_INCHES = 0;
    static constexpr double MIN_HEIGHT_INCHES = 0;
    // Inclusive, unlike the limits above, so vertical sides pass.
    static constexpr double MIN_THETA = 0;

    TAreaVelTrap() : TPrimaryDevice(PD_AREA_VEL_TRAP, 3) {}
    // Slot 0 bottom width, 1 channel height, 2 top width.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_bottom = 0;
    double m_top = 0;
    double m_height = 0;
    // Side angle from the vertical in radians, derived in Init from the other three.
    double m_theta = 0;
};
