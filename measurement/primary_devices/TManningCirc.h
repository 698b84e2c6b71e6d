#pragma once
#include "TManningChannel.h"

// Manning flow in a partly filled circular pipe.
class TManningCirc : public TManningChannel {
public:
    static constexpr double MIN_DIAM_INCHES = 0;

    TManningCirc() : TManningChannel(PD_MANNING_CIRC, 3) {}
    // Slot 0 diameter, 3 slope, 4 roughness.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_diameter = 0;
    double m_diameterFt = 0;
};
