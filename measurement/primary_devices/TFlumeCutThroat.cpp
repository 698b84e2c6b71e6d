/*
 * Finds the row for a width and length pair in Init, then rates each head with that row's
 * coefficient and exponent. Widths, lengths and incoming levels are in inches, while heads are in
 * feet.
 */
#include "TFlumeCutThroat.h"

#include <cmath>

const TFlumeCutThroat::TRow TFlumeCutThroat::m_dataTbl[NUM_ROWS] = {
    {1, 18, 0.5, 6.1, 2.15},    {2, 18, 0.5, 6.1, 2.15},    {2, 36, 1, 4.5, 1.84},      {3, 54, 1.5, 3.98, 1.72},
    {4, 18, 0.5, 6.1, 2.15},    {4, 36, 1, 4.5, 1.84},      {6, 54, 1.5, 3.98, 1.72},   {8, 18, 0.5, 6.1, 2.15},
    {8, 36, 1, 4.5, 1.84},      {12, 54, 1.5, 3.98, 1.72},  {12, 108, 2.59, 3.5, 1.56}, {16, 36, 1, 4.5, 1.84},
    {24, 54, 1.5, 3.98, 1.72},  {24, 108, 2.59, 3.5, 1.56}, {48, 108, 2.59, 3.5, 1.56}, {72, 108, 2.59, 3.5, 1.56}};

int TFlumeCutThroat::Init(double a0, double a1, double, double, double, const void*) {
    // Both values must match in the same row: 12 by 54 is listed, but 12 by 36 is not.
    const auto pair = [a0, a1](const TRow& r) { return CompareFloat(r.width, a0) && CompareFloat(r.length, a1); };
    return TakeRow(m_index, FirstRow(m_dataTbl, NUM_ROWS, pair), NUM_ROWS);
}

int TFlumeCutThroat::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TRow& r = m_dataTbl[m_index];
    double h = Convert(level, UM_IN, UM_FT);
    CkAndCfgLvl(h, MIN_LVL_FT, r.maxHead);
    const double w = Convert(r.width, UM_IN, UM_FT);
    // At a 12-inch width the width factor is 1, so the 12 by 54 flume passes 3.98 cfs at one foot.
    return Deliver(flow, r.k * std::pow(w, 1.025) * std::pow(h, r.n), UM_CFS);
}

double TFlumeCutThroat::GetMaxLvl() { return m_valid ? Convert(m_dataTbl[m_index].maxHead, UM_FT, UM_IN) : 0; }
