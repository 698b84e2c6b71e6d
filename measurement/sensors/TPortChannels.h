#pragma once
#include "TDataDef.h"
#include "Types.h"

class TPgmSettings;

// The log channels of one sensor port: each channel of the port and the
// driver's sensor type takes the driver's value for its parameter as its
// now-value, and at a log time also as a logged value.
class TPortChannels {
public:
    struct ParamValueStruct {
        ParamTypeT param;
        f32 value;
    };

    // The number of flow channels logged (the driver then runs its totals).
    static u32 Store(const TPgmSettings& pgm, SensorPortT port, SensorTypeT type, u32 secs, char logNow,
                     const ParamValueStruct* values, u32 count);
};
