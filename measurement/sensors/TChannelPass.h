#pragma once
#include <functional>

#include "TDataDef.h"
#include "TPgmSettings.h"
#include "Types.h"

// The velocity drivers' pass over the log channels, up to the first free
// one: each channel of the port that is one of the driver's rows gets its
// now-value and, at a logging, its logged value; a flow row may then add
// to the totals.
class TChannelPass {
public:
    // True and the value for a row of the driver; totalize asks for the
    // totals after the channel is logged.
    using RowFn = std::function<bool(const TPgmSettings::LogChanStruct& chan, f32& value, bool& totalize)>;

    static void Run(const TPgmSettings& pgm, SensorPortT port, u32 time, char logNow, const RowFn& row,
                    const std::function<void()>& totalize);
};
