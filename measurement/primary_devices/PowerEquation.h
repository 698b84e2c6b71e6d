#pragma once
#include "TPrimaryDevice.h"

// Flow = A * level^B, the level in inches and the flow taken as gpm.
class PowerEquation : public TPrimaryDevice {
public:
    PowerEquation() : TPrimaryDevice(PD_POWER_EQUATION, 2) {}
    // Slot 0 coefficient A, 1 exponent B.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double m_coef = 0;
    double m_exp = 0;
};
