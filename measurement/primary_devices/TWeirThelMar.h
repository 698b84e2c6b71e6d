#pragma once
#include "TPrimaryDevice.h"

// Thel-Mar weir for round pipes, rated by a head-flow table per pipe size.
class TWeirThelMar : public TPrimaryDevice {
public:
    static constexpr u8 NUM_SIZES = 5;
    static constexpr double MIN_LVL_FT = 0;

    TWeirThelMar() : TPrimaryDevice(PD_WEIR_THEL_MAR, 1) {}
    // Slot 0 pipe size in inches (6, 8, 10, 12 or 15).
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

    struct TSizeInfo {
        double size;
        u8 rows;
        const double* flows;  // cfs, one per head
    };
    static const TSizeInfo m_dataInfo[NUM_SIZES];
    // Head of row k in feet: (5 + 2k) mm, rounded to three decimals.
    static double RowHead(u32 k);

private:
    static const TPoint* Rows(u8 index);

    u8 m_index = NUM_SIZES;
};
