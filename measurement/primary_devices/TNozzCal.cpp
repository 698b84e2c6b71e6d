/*
 * Computes pipe outflow from diameter and level with a power law in feet, delivered as cfs.
 */
#include "TNozzCal.h"

#include <cmath>

int TNozzCal::Init(double a0, double, double, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0}) || !(a0 >= MIN_DIAM_INCHES) || !(a0 <= MAX_DIAM_INCHES)) return 1;
    m_diameter = a0;
    // Levels above 55 % of the diameter give the flow at that limit: 5.5 in for a 10 in pipe.
    m_maxLvl = 0.55 * a0;
    m_valid = 1;
    return 0;
}

int TNozzCal::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_maxLvl);
    const double d = Convert(m_diameter, UM_IN, UM_FT);
    const double h = Convert(level, UM_IN, UM_FT);
    return Deliver(flow, 8.69 * std::pow(d, 0.6) * std::pow(h, 1.88), UM_CFS);
}

double TNozzCal::GetMaxLvl() { return m_valid ? m_maxLvl : 0; }
