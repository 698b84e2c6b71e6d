#pragma once
#include "TPrimaryDevice.h"

// The trapezoidal flumes of one fixed size: no arguments, a rating in cfs of
// the head in feet between a minimum and a maximum level, on the line from
// (0, 0) below the minimum.
class TFlumeTrapFixed : public TPrimaryDevice {
public:
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

protected:
    typedef double (*RatingFn)(double h);
    TFlumeTrapFixed(PrimDevTypeT type, double minLvlInches, double maxLvlInches, RatingFn rating)
        : TPrimaryDevice(type, 0), m_minLvl(minLvlInches), m_maxLvl(maxLvlInches), m_rating(rating) {}

private:
    double m_minLvl;
    double m_maxLvl;
    RatingFn m_rating;
};
