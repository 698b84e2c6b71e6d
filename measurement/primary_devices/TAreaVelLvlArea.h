#pragma once
#include "TPrimaryDevice.h"

// Area-velocity flow through the port's level-area table: 60 points at the
// levels maxLvl * i / 59, each a u16 area fraction and a u16 velocity
// multiplier fraction (little-endian) of the maximum area and multiplier.
class TAreaVelLvlArea : public TPrimaryDevice {
public:
    static constexpr double MIN_LVL_INCHES = 0;
    static constexpr u32 POINT_SIZE = 4;

    TAreaVelLvlArea() : TPrimaryDevice(PD_AREA_VEL_LVL_AREA, 3) {}
    // Slot 0 maximum level, 1 maximum area (square inches), 2 maximum
    // velocity multiplier; the table stays the caller's.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;
    double GetMultiplier(double level);

private:
    double AreaAt(u32 i) const;
    double MultiplierAt(u32 i) const;

    const u8* m_table = nullptr;
    double m_maxLvl = 0;
    double m_maxArea = 0;
    double m_maxMult = 0;
};
