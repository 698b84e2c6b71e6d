#pragma once
#include "TManningChannel.h"

// Manning flow in a trapezoidal channel; one narrowing upwards is evaluated
// as such.
class TManningTrap : public TManningChannel {
public:
    static constexpr double MIN_BOTTOM_WIDTH_INCHES = 0;
    static constexpr double MIN_TOP_WIDTH_INCHES = 0;
    static constexpr double MIN_HEIGHT_INCHES = 0;

    TManningTrap() : TManningChannel(PD_MANNING_TRAP, 5) {}
    // Slot 0 bottom width, 1 channel height, 2 top width, 3 slope,
    // 4 roughness.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_bottom = 0;
    double m_top = 0;
    double m_height = 0;
    double m_theta = 0;
};
