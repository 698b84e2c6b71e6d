/*
 * Hands a port's reading to its log channels: a matching channel gets a now-value and, at a
 * logging, a logged value that may also add to the totals.
 */
#include "TChannelPass.h"

#include "LoggingLinks.h"
#include "TDataLog.h"
#include "TTimeDate.h"

void TChannelPass::Run(const TPgmSettings& pgm, SensorPortT port, u32 time, char logNow, const RowFn& row,
                       const std::function<void()>& totalize) {
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct ch;
        if (!pgm.GetLogChanSetupInfo(c, ch) || ch.source == DATA_SRC_NONE) break;
        // Channel sources count ports from 1, so port value 0 matches source 1.
        if (ch.source != port + 1) continue;
        f32 v = 0;
        bool total = false;
        if (!row(ch, v, total)) continue;
        dataLogG.SetNow(time, c, v);
        if (logNow == 0) continue;
        dataLogG.Write(time, c, v);
        if (total) totalize();
    }
    if (logNow != 0) sensorLoggingLinkG->SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
}
