/*
 * Finds the wetted area of a round pipe from the level, which FlowFromArea combines with the
 * velocity. Init must succeed first.
 */
#include "TAreaVelCirc.h"

#include "TChannelGeometry.h"

int TAreaVelCirc::Init(double a0, double, double, double, double, const void*) {
    // Cleared first, so a refused diameter also disables the previous one.
    m_valid = 0;
    if (!AllFinite({a0}) || !(a0 > MIN_DIAMETER_INCHES)) return 1;
    m_diameter = a0;
    m_valid = 1;
    return 0;
}

int TAreaVelCirc::CalcFlow(double& flow, double level, double velocity) {
    return FlowFromArea(flow, level, velocity);
}

double TAreaVelCirc::GetMaxLvl() { return m_valid ? m_diameter : 0; }

int TAreaVelCirc::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_diameter);
    area = TChannelGeometry::CircleArea(level, m_diameter);
    return 0;
}
