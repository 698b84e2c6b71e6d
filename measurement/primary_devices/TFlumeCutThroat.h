#pragma once
#include "TPrimaryDevice.h"

// Cutthroat flume, rated per pair of throat width and flume length.
class TFlumeCutThroat : public TPrimaryDevice {
public:
    struct TRow {
        double width;    // inches
        double length;   // inches
        double maxHead;  // feet
        double k;
        double n;
    };
    static constexpr u32 NUM_ROWS = 16;
    static constexpr double MIN_LVL_FT = 0;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeCutThroat() : TPrimaryDevice(PD_FLUME_CUT_THROAT, 2) {}
    // Slot 0 throat width, 1 flume length.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    u32 m_index = NUM_ROWS;
};
