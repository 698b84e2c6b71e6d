/*
 * Selects a size from the table given by the derived class and sums four power terms of the head
 * in feet.
 */
#include "TFlumeHType.h"

#include <cmath>

int TFlumeHType::Init(double a0, double, double, double, double, const void*) {
    return TakeRow(m_index, SelectRow(m_rows, m_count, a0), m_count);
}

double TFlumeHType::Rating(const TRow& r, double h) {
    double q = 0;
    for (u32 i = 0; i < 4; ++i) q += r.a[i] * std::pow(h, r.b[i]);
    return q;
}

int TFlumeHType::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TRow& r = m_rows[m_index];
    double h = Convert(level, UM_IN, UM_FT);
    CkAndCfgLvl(h, MIN_LVL_FT, r.size);
    const double h0 = Convert(HEAD_LIMIT_INCHES, UM_IN, UM_FT);
    // At zero head the 4-foot large flume's power terms would leave -0.00422 cfs; the line gives 0
    // there and meets the rating at 0.02 foot.
    const double q = h < h0 ? LinearInterpolate(0, 0, h0, Rating(r, h0), h) : Rating(r, h);
    return Deliver(flow, q, UM_CFS);
}

double TFlumeHType::GetMaxLvl() { return m_valid ? Convert(m_rows[m_index].size, UM_FT, UM_IN) : 0; }
