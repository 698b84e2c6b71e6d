/*
 * Computes flow over a V notch topped by a rectangular section, using the V-weir formulas of
 * TWeirV for the notch.
 */
#include "TWeirComp.h"

#include <cmath>

#include "TWeirV.h"

int TWeirComp::Init(double a0, double a1, double a2, double a3, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1, a2, a3}) || !TWeirV::AngleInRange(a0) || !(a1 >= MIN_V_HEIGHT_INCHES) ||
        !(a1 <= MAX_V_HEIGHT_INCHES) || !(a2 > MIN_RECT_WIDTH_INCHES))
        return 1;
    m_angle = a0;
    m_notchHeight = a1;
    m_crestWidth = a2;
    m_contracted = CompareFloat(a3, 0) ? 0 : 1;
    m_ce = TWeirV::NotchCe(a0);
    m_kh = TWeirV::NotchKh(a0);
    // A 12 in notch under a 36 in crest is rated to 12 + 36 / 3 = 24 in.
    m_maxLvl = a1 + a2 / 3;
    m_valid = 1;
    return 0;
}

int TWeirComp::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_maxLvl);
    const double h = Convert(level, UM_IN, UM_FT);
    const double p = Convert(m_notchHeight, UM_IN, UM_FT);
    double q = 0;
    if (level <= m_notchHeight) {
        q = h == 0 ? 0 : TWeirV::NotchFlow(m_ce, m_kh, m_angle, h);
    } else {
        const double over = h - p;
        double w = Convert(m_crestWidth, UM_IN, UM_FT);
        // The clamp holds the head over the crest to a third of its width, so over 93 % of the
        // width remains.
        if (m_contracted) w -= 0.2 * over;
        // Above the notch its share stays at the flow for full notch height.
        q = TWeirV::NotchFlow(m_ce, m_kh, m_angle, p) + 3.33 * w * std::pow(over, 1.5);
    }
    return Deliver(flow, q, UM_CFS);
}

double TWeirComp::GetMaxLvl() { return m_valid ? m_maxLvl : 0; }
