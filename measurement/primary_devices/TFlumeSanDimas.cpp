/*
 * Rates the flume by formula alone, from a throat width that Init converts to feet.
 */
#include "TFlumeSanDimas.h"

#include <cmath>

int TFlumeSanDimas::Init(double a0, double, double, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0}) || !(a0 > MIN_THROAT_WIDTH_IN)) return 1;
    m_width = Convert(a0, UM_IN, UM_FT);
    // A wider throat lowers the head's exponent: one foot gives 0.179, so CalcFlow uses 1.5 -
    // 0.179 = 1.321.
    m_reduction = 0.179 * std::pow(m_width, 0.32);
    m_valid = 1;
    return 0;
}

int TFlumeSanDimas::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, MAX_LVL_INCHES);
    const double h = Convert(level, UM_IN, UM_FT);
    return Deliver(flow, 6.35 * std::pow(m_width, 1.04) * std::pow(h, 1.5 - m_reduction), UM_CFS);
}

double TFlumeSanDimas::GetMaxLvl() { return MAX_LVL_INCHES; }
