/*
 * Reduces the three channel dimensions to a bottom width and a side angle, from which CalcArea
 * gets the wetted area at a level.
 */
#include "TAreaVelTrap.h"

#include <cmath>

#include "TChannelGeometry.h"

int TAreaVelTrap::Init(double a0, double a1, double a2, double, double, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1, a2}) || !(a0 > MIN_BOTT_WIDTH_INCHES) || !(a1 > MIN_HEIGHT_INCHES) ||
        !(a2 > MIN_TOP_WIDTH_INCHES))
        return 1;
    // Each side gains half the width difference: bottom 12, top 24 and height 12 give atan(0.5),
    // and CalcArea takes the tangent to get 0.5 back.
    const double theta = std::atan((a2 - a0) / (2 * a1));
    // A channel narrowing upwards is not a shape this device measures.
    if (!(theta >= MIN_THETA)) {
        m_bottom = m_top = m_height = m_theta = 0;
        return 1;
    }
    m_bottom = a0;
    m_height = a1;
    m_top = a2;
    m_theta = theta;
    m_valid = 1;
    return 0;
}

int TAreaVelTrap::CalcFlow(double& flow, double level, double velocity) {
    return FlowFromArea(flow, level, velocity);
}

double TAreaVelTrap::GetMaxLvl() { return m_valid ? m_height : 0; }

int TAreaVelTrap::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    area = TChannelGeometry::TrapezoidArea(level, m_bottom, std::tan(m_theta));
    return 0;
}
