#pragma once
#include "TPrimaryDevice.h"

// British rectangular throat flume, with a velocity coefficient by the ratio
// of throat width to approach-channel width.
class TFlumeBritRect : public TPrimaryDevice {
public:
    static constexpr double MIN_RATIO_VAL = 0.1;
    static constexpr double MAX_RATIO_VAL = 0.7;
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr double MAX_LVL_INCHES = 10000000;
    static constexpr u32 NUM_ROWS = 28;
    // {width ratio, velocity coefficient}, ascending in the ratio.
    static const TPoint m_dataTbl[NUM_ROWS];

    TFlumeBritRect() : TPrimaryDevice(PD_FLUME_BRIT_RECT, 3) {}
    // Slot 0 throat width, 1 approach-channel width, 2 throat length.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double m_width = 0;   // feet
    double m_length = 0;  // feet
    double m_cv = 0;
};
