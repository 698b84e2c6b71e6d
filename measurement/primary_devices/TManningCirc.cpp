/*
 * Computes Manning flow in a partly filled round pipe: CalcFlow takes the wetted area from
 * CalcArea and divides it over the wetted arc.
 */
#include "TManningCirc.h"

#include "TChannelGeometry.h"

int TManningCirc::Init(double a0, double, double, double a3, double a4, const void*) {
    m_valid = 0;
    if (!AllFinite({a0}) || !(a0 > MIN_DIAM_INCHES) || !AcceptSlopeAndRoughness(a3, a4)) return 1;
    m_diameter = a0;
    m_diameterFt = Convert(a0, UM_IN, UM_FT);
    m_valid = 1;
    return 0;
}

int TManningCirc::CalcFlow(double& flow, double level, double) {
    double area = 0;
    if (!BeginFlow(flow, level) || !AreaFt2(level, area)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_diameter);
    const double y = Convert(level, UM_IN, UM_FT);
    // Arc length is radius times wetted angle: a 1 ft pipe half full gives pi / 2, about 1.571 ft.
    const double perimeter = m_diameterFt * TChannelGeometry::WettedAngle(y, m_diameterFt) / 2;
    // An empty pipe has no wetted arc; the 0 stored by BeginFlow stands and the call succeeds.
    if (!(perimeter > 0)) return 0;
    return ManningFlow(flow, area, perimeter);
}

double TManningCirc::GetMaxLvl() { return m_valid ? m_diameter : 0; }

int TManningCirc::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_diameter);
    area = TChannelGeometry::CircleArea(level, m_diameter);
    return 0;
}
