/*
 * Computes Manning flow in a trapezoidal channel, reducing its three dimensions to a bottom width
 * and a side angle that serve both area and perimeter.
 */
#include "TManningTrap.h"

#include <cmath>

#include "TChannelGeometry.h"

int TManningTrap::Init(double a0, double a1, double a2, double a3, double a4, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1, a2}) || !(a0 > MIN_BOTTOM_WIDTH_INCHES) || !(a1 > MIN_HEIGHT_INCHES) ||
        !(a2 > MIN_TOP_WIDTH_INCHES) || !AcceptSlopeAndRoughness(a3, a4))
        return 1;
    m_bottom = a0;
    m_height = a1;
    m_top = a2;
    // Angle of the sides from the vertical: bottom 12, top 36 and height 12 give atan(24 / 24), 45
    // degrees. A top narrower than the bottom makes it negative.
    m_theta = std::atan((a2 - a0) / (2 * a1));
    m_valid = 1;
    return 0;
}

int TManningTrap::CalcFlow(double& flow, double level, double) {
    double area = 0;
    if (!BeginFlow(flow, level) || !AreaFt2(level, area)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    const double y = Convert(level, UM_IN, UM_FT);
    // Each wetted side is the depth divided by the cosine, which is the same for a negative angle.
    const double perimeter = 2 * y / std::cos(m_theta) + Convert(m_bottom, UM_IN, UM_FT);
    if (!(perimeter > 0)) return 0;
    return ManningFlow(flow, area, perimeter);
}

double TManningTrap::GetMaxLvl() { return m_valid ? m_height : 0; }

int TManningTrap::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    area = TChannelGeometry::TrapezoidArea(level, m_bottom, std::tan(m_theta));
    return 0;
}
