#pragma once
#include "TPrimaryDevice.h"

// The weirs with a straight crest: configured by the crest length, covering
// heads up to a third of it; the subclass gives the rating.
class TWeirRect : public TPrimaryDevice {
public:
    static constexpr double MIN_CREST_LEN_INCHES = 0;
    static constexpr double MIN_LVL_INCHES = 0;

    // Slot 0 crest length.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

protected:
    // Flow in cfs of a crest of length l at the head h, both in feet.
    typedef double (*RatingFn)(double l, double h);
    TWeirRect(PrimDevTypeT type, RatingFn rating) : TPrimaryDevice(type, 1), m_rating(rating) {}

private:
    RatingFn m_rating;
    double m_crestLen = 0;
    double m_maxLvl = 0;
};
