/*
 * Measures a U-shaped channel by its width and height, with the width serving as the diameter of
 * the round bottom.
 */
#include "TAreaVelUshape.h"

#include "TChannelGeometry.h"

int TAreaVelUshape::Init(double a0, double a1, double, double, double, const void*) {
    m_valid = 0;
    // The height must exceed the bottom's radius: a width of 10 needs a height above 5.
    if (!AllFinite({a0, a1}) || !(a0 > MIN_WIDTH_INCHES) || !(a1 > a0 / 2)) return 1;
    m_width = a0;
    m_height = a1;
    m_valid = 1;
    return 0;
}

int TAreaVelUshape::CalcFlow(double& flow, double level, double velocity) {
    return FlowFromArea(flow, level, velocity);
}

double TAreaVelUshape::GetMaxLvl() { return m_valid ? m_height : 0; }

int TAreaVelUshape::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, m_height);
    area = TChannelGeometry::UShapeArea(level, m_width);
    return 0;
}
