#pragma once
#include "TPrimaryDevice.h"

// Palmer-Bowlus flume: per size a polynomial of degree 8 in the head between
// a minimum and a maximum head, on the line from (0, 0) below the minimum.
class TFlumePB : public TPrimaryDevice {
public:
    struct TRow {
        double size;     // inches
        double minHead;  // feet
        double maxHead;  // feet
        double c[9];
    };
    static constexpr u32 NUM_ROWS = 16;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumePB() : TPrimaryDevice(PD_FLUME_PB, 1) {}
    // Slot 0 size in inches.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    static double Rating(const TRow& r, double h);

    u32 m_index = NUM_ROWS;
};
