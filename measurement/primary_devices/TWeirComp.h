#pragma once
#include "TPrimaryDevice.h"

// Compound weir: a V notch with a rectangular section above it.
class TWeirComp : public TPrimaryDevice {
public:
    static constexpr double MIN_V_HEIGHT_INCHES = 0;
    static constexpr double MAX_V_HEIGHT_INCHES = 24;
    static constexpr double MIN_RECT_WIDTH_INCHES = 0;
    static constexpr double MIN_LVL_INCHES = 0;

    TWeirComp() : TPrimaryDevice(PD_WEIR_COMP, 4) {}
    // Slot 0 notch angle (degrees), 1 notch height, 2 crest width,
    // 3 contracted (yes/no).
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    double m_angle = 0;
    double m_notchHeight = 0;
    double m_crestWidth = 0;
    u8 m_contracted = 0;
    double m_ce = 0;
    double m_kh = 0;
    double m_maxLvl = 0;
};
