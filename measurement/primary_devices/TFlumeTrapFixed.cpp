/*
 * Applies the rating function supplied by a derived class, with limits in inches and the rating
 * itself in feet.
 */
#include "TFlumeTrapFixed.h"

int TFlumeTrapFixed::Init(double, double, double, double, double, const void*) {
    m_valid = 1;
    return 0;
}

int TFlumeTrapFixed::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    // Without this a negative level would follow the line below the minimum into negative flow.
    if (level < 0) level = 0;
    double q = 0;
    if (level < m_minLvl) {
        const double h0 = Convert(m_minLvl, UM_IN, UM_FT);
        q = LinearInterpolate(0, 0, h0, m_rating(h0), Convert(level, UM_IN, UM_FT));
    } else {
        CkAndCfgLvl(level, m_minLvl, m_maxLvl);
        q = m_rating(Convert(level, UM_IN, UM_FT));
    }
    return Deliver(flow, q, UM_CFS);
}

double TFlumeTrapFixed::GetMaxLvl() { return m_maxLvl; }
