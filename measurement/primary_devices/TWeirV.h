#pragma once
#include "TPrimaryDevice.h"

// V-notch weir (the Kindsvater-Shen form of the notch equation).
class TWeirV : public TPrimaryDevice {
public:
    static constexpr double MIN_ANG_DEG = 22.5;
    static constexpr double MAX_ANG_DEG = 120;
    static constexpr double MAX_LVL_INCHES = 24;
    static constexpr double MIN_LVL_INCHES = 0;

    TWeirV() : TPrimaryDevice(PD_WEIR_V, 1) {}
    // Slot 0 notch angle in degrees.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

    // Discharge coefficient and head correction (ft) of a notch of the angle.
    static double NotchCe(double angleDeg);
    static double NotchKh(double angleDeg);
    static bool AngleInRange(double angleDeg);
    // Notch flow in cfs at the head h in feet.
    static double NotchFlow(double ce, double kh, double angleDeg, double h);

private:
    double m_angle = 0;
    double m_ce = 0;
    double m_kh = 0;
};
