#pragma once

// Wetted cross-sections of the channel shapes shared by the area-velocity
// and Manning devices; any consistent length unit, y the water depth.
class TChannelGeometry {
public:
    // Central angle in radians of the wetted part of a circle of diameter d.
    static double WettedAngle(double y, double d);
    // Wetted area of a circle of diameter d at depth y (0 <= y <= d).
    static double CircleArea(double y, double d);
    // A semicircular bottom of diameter d with vertical sides above it.
    static double UShapeArea(double y, double d);
    // Bottom width b, sides leaning out by tanTheta per unit of depth.
    static double TrapezoidArea(double y, double b, double tanTheta);
};
