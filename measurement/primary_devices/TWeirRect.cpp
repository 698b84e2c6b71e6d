/*
 * Accepts a crest length in inches, derives the head limit from it, and later turns a level into
 * cfs by handing both lengths in feet to the subclass's rating function.
 */
#include "TWeirRect.h"

int TWeirRect::Init(double a0, double, double, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0}) || !(a0 > MIN_CREST_LEN_INCHES)) return 1;
    m_crestLen = a0;
    // A 36-inch crest is covered up to a 12-inch head.
    m_maxLvl = a0 / 3;
    m_valid = 1;
    return 0;
}

int TWeirRect::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_maxLvl);
    return Deliver(flow, m_rating(Convert(m_crestLen, UM_IN, UM_FT), Convert(level, UM_IN, UM_FT)), UM_CFS);
}

double TWeirRect::GetMaxLvl() { return m_valid ? m_maxLvl : 0; }
