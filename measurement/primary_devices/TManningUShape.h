#pragma once
#include "TManningChannel.h"

// Manning flow in a channel with a semicircular bottom of the channel's width
// and vertical sides.
class TManningUShape : public TManningChannel {
public:
    static constexpr double MIN_WIDTH_IN = 0;

    TManningUShape() : TManningChannel(PD_MANNING_USHAPE, 4) {}
    // Slot 0 width, 1 channel height, 3 slope, 4 roughness.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    // Also keeps the wetted angle of the round bottom for the perimeter.
    int CalcArea(double level, double& area) override;

private:
    double m_width = 0;
    double m_height = 0;
    double m_phi = 0;
};
