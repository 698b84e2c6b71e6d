/*
 * Selects a size for its maximum head and applies one shared formula, in which the size enters as
 * a diameter in feet.
 */
#include "TFlumeLeo.h"

#include <cmath>

const TFlumeLeo::TRow TFlumeLeo::m_dataTbl[NUM_ROWS] = {
    {4, 0.24},  {6, 0.35},  {8, 0.45},  {10, 0.6},  {12, 0.7},  {15, 0.9},  {18, 1.05},
    {20, 1.17}, {21, 1.25}, {24, 1.4},  {27, 1.6},  {30, 1.75}, {36, 2.1},  {42, 2.45},
    {48, 2.8},  {54, 3.15}, {60, 3.5},  {66, 3.9},  {72, 4.1}};

int TFlumeLeo::Init(double a0, double, double, double, double, const void*) {
    return TakeRow(m_index, SelectRow(m_dataTbl, NUM_ROWS, a0), NUM_ROWS);
}

int TFlumeLeo::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TRow& r = m_dataTbl[m_index];
    double h = Convert(level, UM_IN, UM_FT);
    // The bound is checked after conversion because the table holds heads in feet.
    CkAndCfgLvl(h, MIN_LVL_FT, r.maxHead);
    const double d = Convert(r.size, UM_IN, UM_FT);
    // A 12-inch flume has d = 1, so half a foot of head gives about 0.82 cfs.
    return Deliver(flow, 2.407 * std::pow(d, 0.953) * std::pow(h, 1.547), UM_CFS);
}

double TFlumeLeo::GetMaxLvl() { return m_valid ? Convert(m_dataTbl[m_index].maxHead, UM_FT, UM_IN) : 0; }
