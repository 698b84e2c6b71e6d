/*
 * Runs through the program's log channels in order and gives each channel of the port the first
 * value that matches its parameter and sensor type, counting the logged flow values.
 */
#include "TPortChannels.h"

#include "TDataLog.h"
#include "TPgmSettings.h"

u32 TPortChannels::Store(const TPgmSettings& pgm, SensorPortT port, SensorTypeT type, u32 secs, char logNow,
                         const ParamValueStruct* values, u32 count) {
    u32 flows = 0;
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct chan;
        if (!pgm.GetLogChanSetupInfo(c, chan) || chan.source == DATA_SRC_NONE) break;
        if (chan.source != port + 1) continue;
        const bool own = chan.sensorType == type;
        for (u32 i = 0; i < count; ++i) {
            // A channel of another sensor type is served only through the value's alsoType; it is
            // logged like the others but does not raise the flow count.
            if (values[i].param != chan.param || (!own && chan.sensorType != values[i].alsoType)) continue;
            const LogChanT lc = static_cast<LogChanT>(c);
            dataLogG.SetNow(secs, lc, values[i].value);
            if (values[i].keep != nullptr) *values[i].keep = values[i].value;
            if (logNow != 0) {
                (void)dataLogG.Write(secs, lc, values[i].value);
                if (values[i].param == PARAM_FLOW && own) ++flows;
            }
            break;
        }
    }
    return flows;
}
