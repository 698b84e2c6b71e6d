#pragma once
#include "TPrimaryDevice.h"

// RBC flume, rated in millimetres and litres per second per size.
class TFlumeRBC : public TPrimaryDevice {
public:
    struct TRow {
        double size;        // mm
        double transition;  // head below which the rating is a line from 0, mm
        double maxHead;     // mm
        double k;
        double offset;  // mm
        double n;
    };
    static constexpr u32 NUM_ROWS = 5;
    static constexpr double MIN_LVL_MM = 0;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeRBC() : TPrimaryDevice(PD_FLUME_RBC, 1) {}
    // Slot 0 size in millimetres.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    u32 m_index = NUM_ROWS;
};
