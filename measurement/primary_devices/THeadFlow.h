#pragma once
#include "TPrimaryDevice.h"

// The port's own head-flow table: 60 flows in gpm (f32, little-endian) at
// the levels maxLvl * i / 59; returned as they are, reverse flow included.
class THeadFlow : public TPrimaryDevice {
public:
    static constexpr double MIN_LVL_INCHES = 0;

    THeadFlow() : TPrimaryDevice(PD_HEAD_FLOW, 1) {}
    // Slot 0 maximum level; the table stays the caller's.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double FlowAt(u32 i) const;

    const u8* m_table = nullptr;
    double m_maxLvl = 0;
};
