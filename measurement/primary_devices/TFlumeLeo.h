#pragma once
#include "TPrimaryDevice.h"

// Leopold-Lagco flume: one rating for every size, each size with its
// maximum head.
class TFlumeLeo : public TPrimaryDevice {
public:
    struct TRow {
        double size;     // inches
        double maxHead;  // feet
    };
    static constexpr u32 NUM_ROWS = 19;
    static constexpr double MIN_LVL_FT = 0;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeLeo() : TPrimaryDevice(PD_FLUME_LEO, 1) {}
    // Slot 0 size in inches.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    u32 m_index = NUM_ROWS;
};
