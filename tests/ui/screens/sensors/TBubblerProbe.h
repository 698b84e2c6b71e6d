#pragma once
#include "Types.h"

// The levels the bubbler driver (bubblerG) keeps of its last query, set by
// a test as a query would leave them (base unit).
class TBubblerProbe {
public:
    // What the bubbler measures before its calibration, and its level.
    static void Levels(f32 measured, f32 level);
    static void Measured(f32 measured);
};
