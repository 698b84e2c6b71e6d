#pragma once
#include "TDataDef.h"
#include "Types.h"

class TPgmSettings;

// The log channels of one sensor port: each channel of the port and the
// driver's sensor type takes the driver's value for its parameter as its
// now-value, and at a log time also as a logged value. The pass stops at
// the first free channel.
class TPortChannels {
public:
    static constexpr u32 kNoType = 0xFFFFFFFFu;

    struct ParamValueStruct {
        ParamTypeT param;
        f32 value;
        // A second channel sensor type that takes the value too (a Kir-Vuko's
        // values also serve the channels of its use as a DUZ), or none.
        u32 alsoType = kNoType;
        // Where the value is kept once a channel took it, or none.
        f32* keep = nullptr;
    };

    // The number of flow channels of the driver's own sensor type logged
    // (the driver then runs its totals once for each).
    static u32 Store(const TPgmSettings& pgm, SensorPortT port, SensorTypeT type, u32 secs, char logNow,
                     const ParamValueStruct* values, u32 count);
};
