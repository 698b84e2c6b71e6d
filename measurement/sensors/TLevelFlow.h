#pragma once
#include "TDataDef.h"
#include "Types.h"

class TPgmSettings;
class TSensor;

// Flow of a level sensor's port through its primary device, less the flow
// at the sediment depth.
class TLevelFlow {
public:
    // The last velocity of the driver on the port that the port's flow
    // velocity source names; 0 when it names none.
    static f32 SourceVelocity(const TPgmSettings& pgm, SensorPortT port);
    // flow = q(level) - q(sediment) when the first is the larger in size,
    // else 0; just q(level) without the sediment correction. No device or
    // a failing one: event 31, flow unchanged, false.
    static bool Compute(TSensor& sensor, f32 level, f32 velocity, f32 sediment, bool sedimentCorrection, f32& flow);
};
