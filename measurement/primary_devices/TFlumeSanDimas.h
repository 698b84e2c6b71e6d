#pragma once
#include "TPrimaryDevice.h"

// San Dimas flume, rated from its throat width.
class TFlumeSanDimas : public TPrimaryDevice {
public:
    static constexpr double MIN_THROAT_WIDTH_IN = 0;
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr double MAX_LVL_INCHES = 10000000;

    TFlumeSanDimas() : TPrimaryDevice(PD_FLUME_SAN_DIMAS, 1) {}
    // Slot 0 throat width.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double m_width = 0;      // feet
    double m_reduction = 0;  // of the head's exponent
};
