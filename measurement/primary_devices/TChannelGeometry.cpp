#include "TChannelGeometry.h"

#include <cmath>

// At half depth the cosine is 0, so the angle is pi.
double TChannelGeometry::WettedAngle(double y, double d) { return 2 * std::acos(1 - 2 * y / d); }

double TChannelGeometry::CircleArea(double y, double d) {
    const double phi = WettedAngle(y, d);
    return d * d / 8 * (phi - std::sin(phi));
}

double TChannelGeometry::UShapeArea(double y, double d) {
    const double r = d / 2;
    // Both formulas give half a circle at y = r, so the area has no step there.
    if (y < r) return CircleArea(y, d);
    return M_PI * r * r / 2 + d * (y - r);
}

double TChannelGeometry::TrapezoidArea(double y, double b, double tanTheta) { return (b + tanTheta * y) * y; }
