#include "PowerEquation.h"

#include <cmath>

int PowerEquation::Init(double a0, double a1, double, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1}) || !(a0 > 0) || !(a1 > 0)) return 1;
    m_coef = a0;
    m_exp = a1;
    m_valid = 1;
    return 0;
}

int PowerEquation::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    // A negative level has no real power for a fractional exponent.
    if (level < 0) return 0;
    return Deliver(flow, m_coef * std::pow(level, m_exp), UM_GPM);
}

double PowerEquation::GetMaxLvl() { return 0; }
