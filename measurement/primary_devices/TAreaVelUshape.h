#pragma once
#include "TPrimaryDevice.h"

// Area-velocity flow in a channel with a semicircular bottom and vertical
// sides.
class TAreaVelUshape : public TPrimaryDevice {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr double MIN_WIDTH_INCHES = 0;

    TAreaVelUshape() : TPrimaryDevice(PD_AREA_VEL_USHAPE, 2) {}
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_width = 0;
    double m_height = 0;
};
