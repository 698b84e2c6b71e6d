/*
 * Describes a pipe by its diameter alone, taken from Init's first slot; the level then decides how
 * much of the circle carries flow.
 */
#pragma once
#include "TPrimaryDevice.h"

// Area-velocity flow in a circular pipe.
class TAreaVelCirc : public TPrimaryDevice {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    // An exclusive limit: Init refuses exactly 0.
    static constexpr double MIN_DIAMETER_INCHES = 0;

    TAreaVelCirc() : TPrimaryDevice(PD_AREA_VEL_CIRC, 1) {}
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_diameter = 0;
};
