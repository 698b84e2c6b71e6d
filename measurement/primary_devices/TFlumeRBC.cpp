/*
 * Rates the flume in millimetres and litres per second, converting the level on entry and the
 * maximum head back to inches for GetMaxLvl.
 */
#include "TFlumeRBC.h"

#include <cmath>

const TFlumeRBC::TRow TFlumeRBC::m_dataTbl[NUM_ROWS] = {{50, 5, 50, 0.001035, 0.75, 1.853},
                                                        {75, 7, 75, 0.001347, 1.313, 1.853},
                                                        {100, 10, 100, 0.001514, 2.214, 1.867},
                                                        {150, 14, 150, 0.001929, 3.603, 1.87},
                                                        {200, 20, 200, 0.002189, 5.457, 1.879}};

int TFlumeRBC::Init(double a0, double, double, double, double, const void*) {
    return TakeRow(m_index, SelectRow(m_dataTbl, NUM_ROWS, a0), NUM_ROWS);
}

int TFlumeRBC::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TRow& r = m_dataTbl[m_index];
    double h = Convert(level, UM_IN, UM_MM);
    CkAndCfgLvl(h, MIN_LVL_MM, r.maxHead);
    double q = 0;
    if (h < r.transition) {
        // The offset keeps the power form above zero at zero head, so the line brings the flow
        // down to 0. Size 100 gives about 0.162 l/s at 10 mm and half that at 5 mm.
        q = LinearInterpolate(0, 0, r.transition, r.k * std::pow(r.transition + r.offset, r.n), h);
    } else {
        // Head and offset are both in millimetres and are added before the power is taken.
        q = r.k * std::pow(r.offset + h, r.n);
    }
    return Deliver(flow, q, UM_LPS);
}

double TFlumeRBC::GetMaxLvl() { return m_valid ? Convert(m_dataTbl[m_index].maxHead, UM_MM, UM_IN) : 0; }
