/*
 * Keeps the dimensions of a rectangular Manning channel, which Init sets and the other methods
 * read.
 */
#pragma once
#include "TManningChannel.h"

// Manning flow in a rectangular channel.
class TManningRect : public TManningChannel {
public:
    // Exclusive bound: Init rejects a width of exactly 0.
    static constexpr double MIN_WIDTH_IN = 0;
    static constexpr double MIN_CHAN_HGHT_INCHES = 0;

    TManningRect() : TManningChannel(PD_MANNING_RECT, 4) {}
    // Slot 0 width, 1 channel height, 3 slope, 4 roughness.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
    int CalcArea(double level, double& area) override;

private:
    double m_width = 0;
    // Converted once in Init, since CalcFlow needs the perimeter in feet.
    double m_widthFt = 0;
    double m_height = 0;
};
