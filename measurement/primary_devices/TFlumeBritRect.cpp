/*
 * Rates the flume from its throat width, throat length and a velocity coefficient that Init looks
 * up once by width ratio. CalcFlow then works in feet and delivers cfs.
 */
#include "TFlumeBritRect.h"

#include <cmath>

const TPrimaryDevice::TPoint TFlumeBritRect::m_dataTbl[NUM_ROWS] = {
    {0.1, 1.0022},  {0.15, 1.0051}, {0.2, 1.0091},  {0.22, 1.011},  {0.24, 1.0132}, {0.26, 1.0155}, {0.28, 1.0181},
    {0.3, 1.0209},  {0.32, 1.024},  {0.34, 1.0272}, {0.36, 1.0308}, {0.38, 1.0346}, {0.4, 1.0386},  {0.42, 1.043},
    {0.44, 1.0476}, {0.46, 1.0526}, {0.48, 1.0579}, {0.5, 1.0635},  {0.52, 1.0695}, {0.54, 1.076},  {0.56, 1.0829},
    {0.58, 1.0901}, {0.6, 1.098},   {0.62, 1.1065}, {0.64, 1.1154}, {0.66, 1.1253}, {0.68, 1.1354}, {0.7, 1.1469}};

int TFlumeBritRect::Init(double a0, double a1, double a2, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1, a2})) return 1;
    // A zero approach width gives infinity or NaN here, and the negated comparisons below refuse
    // both.
    const double ratio = a0 / a1;
    if (!(ratio >= MIN_RATIO_VAL) || !(ratio <= MAX_RATIO_VAL) || !(a2 > 0)) return 1;
    m_width = Convert(a0, UM_IN, UM_FT);
    m_length = Convert(a2, UM_IN, UM_FT);
    // The limits just checked are the first and last ratios of the table, so the lookup stays
    // within its range.
    m_cv = WalkRows(m_dataTbl, NUM_ROWS, ratio);
    m_valid = 1;
    return 0;
}

int TFlumeBritRect::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, MAX_LVL_INCHES);
    const double h = Convert(level, UM_IN, UM_FT);
    // At heads up to 0.003 L the rating has no real value: no flow there.
    const double loss = 1 - 0.003 * m_length / h;
    // A throat 10 feet long gives no flow up to a head of 0.03 foot; beyond that the base of the
    // power is positive.
    if (h == 0 || !(loss > 0)) return Deliver(flow, 0, UM_CFS);
    const double q = 3.088 * m_cv * (1 - 0.006 * m_length / m_width) * std::pow(loss, 1.5) * m_width * std::pow(h, 1.5);
    return Deliver(flow, q, UM_CFS);
}

double TFlumeBritRect::GetMaxLvl() { return MAX_LVL_INCHES; }
