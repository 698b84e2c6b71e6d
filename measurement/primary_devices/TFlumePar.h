#pragma once
#include "TPrimaryDevice.h"

// Parshall flume, rated per throat width by Q = K * H^n between a minimum and
// a maximum head, on the line from (0, 0) below the minimum.
class TFlumePar : public TPrimaryDevice {
public:
    struct TRow {
        double size;  // throat width, inches
        double k;
        double n;
        double minHead;  // feet
        double maxHead;  // feet
    };
    static constexpr u32 NUM_ROWS = 24;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumePar() : TFlumePar(PD_FLUME_PAR) {}
    // Slot 0 throat width in inches.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

protected:
    explicit TFlumePar(PrimDevTypeT type) : TPrimaryDevice(type, 1) {}

private:
    u32 m_index = NUM_ROWS;
};
