#pragma once
#include "TPrimaryDevice.h"

// California pipe method: flow out of a free-discharging horizontal pipe.
class TNozzCal : public TPrimaryDevice {
public:
    static constexpr double MIN_DIAM_INCHES = 0;
    static constexpr double MAX_DIAM_INCHES = 36;
    static constexpr double MIN_LVL_INCHES = 0;

    TNozzCal() : TPrimaryDevice(PD_NOZZ_CAL, 1) {}
    // Slot 0 pipe diameter.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double m_diameter = 0;
    double m_maxLvl = 0;
};
