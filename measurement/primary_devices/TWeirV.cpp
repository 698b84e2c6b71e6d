/*
 * Computes notch flow from an angle fixed at Init and a level given per call. Init works out the
 * two angle-dependent coefficients once, and CalcFlow reuses them through NotchFlow, which holds
 * no state of its own.
 */
#include "TWeirV.h"

#include <cmath>

int TWeirV::Init(double a0, double, double, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0}) || !AngleInRange(a0)) return 1;
    m_angle = a0;
    m_ce = NotchCe(a0);
    m_kh = NotchKh(a0);
    m_valid = 1;
    return 0;
}

int TWeirV::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, MAX_LVL_INCHES);
    const double h = Convert(level, UM_IN, UM_FT);
    // An empty notch has no flow; the head correction would give some.
    const double q = h == 0 ? 0 : NotchFlow(m_ce, m_kh, m_angle, h);
    return Deliver(flow, q, UM_CFS);
}

// The limit does not depend on the angle, so it is the same before and after Init.
double TWeirV::GetMaxLvl() { return MAX_LVL_INCHES; }

double TWeirV::NotchCe(double a) { return 0.607165052 - 0.000874466963 * a + 6.10393334e-6 * a * a; }

double TWeirV::NotchKh(double a) {
    return 0.0144902648 - 0.00033955535 * a + 3.29819003e-6 * a * a - 1.06215442e-8 * a * a * a;
}

bool TWeirV::AngleInRange(double a) { return a >= MIN_ANG_DEG && a <= MAX_ANG_DEG; }

double TWeirV::NotchFlow(double ce, double kh, double angleDeg, double h) {
    const double theta = Convert(angleDeg, UM_DEG, UM_RAD);
    // At 90 degrees the tangent is 1, ce is about 0.578 and kh about 0.0029 ft, so a head of 1 ft
    // gives about 2.49 cfs.
    return 4.28 * ce * std::tan(theta / 2) * std::pow(h + kh, 2.5);
}
