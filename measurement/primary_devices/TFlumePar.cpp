/*
 * Selects a row by throat width and rates the head in feet with that row's coefficient and
 * exponent. Montana flumes share this code and table through the protected constructor. Until Init
 * accepts a size, GetMaxLvl reports 0.
 */
#include "TFlumePar.h"

#include <cmath>

// The 12-inch row (3.95, 1.55) is the rating the unit has always used.
const TFlumePar::TRow TFlumePar::m_dataTbl[NUM_ROWS] = {
    {1, 0.338, 1.55, 0.05, 0.69},    {2, 0.676, 1.55, 0.05, 0.79},     {3, 0.992, 1.55, 0.05, 1.09},
    {6, 2.06, 1.58, 0.1, 1.29},      {9, 3.07, 1.53, 0.1, 1.59},       {12, 3.95, 1.55, 0.2, 2.5},
    {18, 6, 1.538, 0.2, 2.5},        {24, 8, 1.55, 0.2, 2.5},          {30, 10, 1.55869, 0.2, 2.5},
    {36, 12, 1.566, 0.2, 2.5},       {48, 16, 1.578, 0.2, 2.5},        {60, 20, 1.587, 0.25, 2.5},
    {72, 24, 1.595, 0.25, 2.5},      {84, 28, 1.601, 0.3, 2.5},        {96, 32, 1.607, 0.3, 2.5},
    {108, 36, 1.611, 0.3, 2.5},      {120, 39.38, 1.6, 0.1, 5.09},     {144, 46.75, 1.6, 0.1, 5.09},
    {180, 57.81, 1.6, 0.3, 6.09},    {240, 76.25, 1.6, 0.3, 6.09},     {300, 94.69, 1.6, 0.3, 6.09},
    {360, 113.13, 1.6, 0.3, 6.09},   {480, 150, 1.6, 0.3, 6.09},       {600, 186.88, 1.6, 0.3, 6.09}};

int TFlumePar::Init(double a0, double, double, double, double, const void*) {
    return TakeRow(m_index, SelectRow(m_dataTbl, NUM_ROWS, a0), NUM_ROWS);
}

int TFlumePar::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TRow& r = m_dataTbl[m_index];
    double h = Convert(level, UM_IN, UM_FT);
    double q = 0;
    // The power law is replaced below the row's minimum head, so this test must come before the
    // bounds check, which takes that minimum as its lower limit.
    if (h < r.minHead) {
        // The 12-inch row gives about 0.326 cfs at its minimum of 0.2 foot, so a head of 0.1 foot
        // gives half of that, 0.163.
        q = LinearInterpolate(0, 0, r.minHead, r.k * std::pow(r.minHead, r.n), h);
    } else {
        CkAndCfgLvl(h, r.minHead, r.maxHead);
        q = r.k * std::pow(h, r.n);
    }
    return Deliver(flow, q, UM_CFS);
}

double TFlumePar::GetMaxLvl() { return m_valid ? Convert(m_dataTbl[m_index].maxHead, UM_FT, UM_IN) : 0; }
