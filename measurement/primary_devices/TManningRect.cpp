/*
 * Computes Manning flow in a rectangular channel, with the area from CalcArea and the perimeter
 * from the wetted sides and floor.
 */
#include "TManningRect.h"

int TManningRect::Init(double a0, double a1, double, double a3, double a4, const void*) {
    m_valid = 0;
    if (!AllFinite({a0, a1}) || !(a0 > MIN_WIDTH_IN) || !(a1 > MIN_CHAN_HGHT_INCHES) ||
        !AcceptSlopeAndRoughness(a3, a4))
        return 1;
    m_width = a0;
    m_widthFt = Convert(a0, UM_IN, UM_FT);
    m_height = a1;
    m_valid = 1;
    return 0;
}

int TManningRect::CalcFlow(double& flow, double level, double) {
    double area = 0;
    if (!BeginFlow(flow, level) || !AreaFt2(level, area)) return 1;
    // CalcArea clamps only its own copy of the level; without this clamp an overfull level would
    // lengthen the perimeter but not the area.
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    // For 6 in of water in a 24 in channel: 2 * 0.5 + 2 = 3 ft.
    const double perimeter = 2 * Convert(level, UM_IN, UM_FT) + m_widthFt;
    if (!(perimeter > 0)) return 0;
    return ManningFlow(flow, area, perimeter);
}

double TManningRect::GetMaxLvl() { return m_valid ? m_height : 0; }

int TManningRect::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    area = m_width * level;
    return 0;
}
