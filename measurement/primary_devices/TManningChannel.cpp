/*
 * Supplies the slope, roughness, area and flow steps for channels rated by Manning's formula.
 */
#include "TManningChannel.h"

#include <cmath>

bool TManningChannel::AcceptSlopeAndRoughness(double slope, double roughness) {
    if (!AllFinite({slope, roughness})) return false;
    if (!(slope > MIN_SLOPE) || !(slope <= MAX_SLOPE)) return false;
    if (!(roughness >= MIN_ROUGHNESS_COEF) || !(roughness <= MAX_ROUGHNESS_COEF)) return false;
    // Stored only once both values pass, so a refusal keeps the earlier pair.
    m_slope = slope;
    m_roughness = roughness;
    return true;
}

bool TManningChannel::AreaFt2(double level, double& area) {
    double in2 = 0;
    if (CalcArea(level, in2) != 0) return false;
    area = Convert(in2, UM_IN2, UM_FT2);
    return true;
}

int TManningChannel::ManningFlow(double& flow, double area, double perimeter) const {
    // A dry channel has no perimeter; a radius of 0 avoids dividing by zero.
    const double r = perimeter > 0 ? area / perimeter : 0;
    // The factor 1.486 belongs to US units, so area must be in square feet and perimeter in feet.
    const double q = 1.486 / m_roughness * area * std::pow(r, 2.0 / 3.0) * std::sqrt(m_slope);
    return Deliver(flow, q, UM_CFS);
}
