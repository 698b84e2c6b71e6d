/*
 * Computes Manning flow in a channel with a half-round bottom, switching formulas where the water
 * reaches the straight sides.
 */
#include "TManningUShape.h"

#include <cmath>

#include "TChannelGeometry.h"

int TManningUShape::Init(double a0, double a1, double, double a3, double a4, const void*) {
    m_valid = 0;
    // The height must exceed the radius of the bottom: a 12 in wide channel needs more than 6 in.
    if (!AllFinite({a0, a1}) || !(a0 > MIN_WIDTH_IN) || !(a1 > a0 / 2) || !AcceptSlopeAndRoughness(a3, a4)) return 1;
    m_width = a0;
    m_height = a1;
    m_valid = 1;
    return 0;
}

int TManningUShape::CalcFlow(double& flow, double level, double) {
    double area = 0;
    if (!BeginFlow(flow, level) || !AreaFt2(level, area)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    const double y = Convert(level, UM_IN, UM_FT);
    const double d = Convert(m_width, UM_IN, UM_FT);
    // m_phi comes from the CalcArea run behind AreaFt2, so that call must stay ahead of this line.
    // With 18 in of water in a 12 in wide channel: pi * 0.5 + 2 * (1.5 - 0.5), about 4.571 - 1 =
    // 3.571 ft.
    const double perimeter = level < m_width / 2 ? m_phi * d / 2 : M_PI * d / 2 + 2 * (y - d / 2);
    return ManningFlow(flow, area, perimeter);
}

double TManningUShape::GetMaxLvl() { return m_valid ? m_height : 0; }

int TManningUShape::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    // Above the round bottom the angle is that of the half circle.
    m_phi = level < m_width / 2 ? TChannelGeometry::WettedAngle(level, m_width) : M_PI;
    area = TChannelGeometry::UShapeArea(level, m_width);
    return 0;
}
