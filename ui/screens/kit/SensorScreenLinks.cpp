/*
 * Defines the two links through which sensor screens reach other parts of the program, each with a
 * fallback object that answers simply. WireSensorScreenStandIns puts both links on their
 * fallbacks.
 */
#include "SensorScreenLinks.h"

#include "TPgmFile.h"
#include "TSensorResult.h"

namespace {

class TSensorScreenHostStandIn : public ISensorScreenHost {
public:
    TPgmSettings* MyPgm() override { return nullptr; }
    TUiState* SaveMyPgm(char) override { return nullptr; }
    TUiState* CanModifyPgm() override { return nullptr; }
    // The channel data comes from the program TPgmFile holds, as MyPgm offers no copy here.
    bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) override {
        return TPgmFile::GetPgm()->GetLogChanSetupInfo(c, chan);
    }
    void PutChangeportAssignment(unsigned char) override {}
    TUiState* SettingFailedNotice(short homeLevel) override { return TSensorResult::SettingFailed(homeLevel); }
    // With null here, a guarded TChoiceList beeps and stays where it is.
    TUiState* UnlockPrompt() override { return nullptr; }
};

TSensorScreenHostStandIn sensorScreenHostStandInG;

class TSensorRecordsStandIn : public ISensorRecords {
public:
    // Returns false without touching the buffer, so a caller must not read it then.
    bool GetLastSensorInfo(SensorPortT, void*, u16) override { return false; }
};

TSensorRecordsStandIn sensorRecordsStandInG;

}  // namespace

TLink<ISensorScreenHost> sensorScreenHostLinkG("sensorScreenHost", &sensorScreenHostStandInG);

TLink<ISensorRecords> sensorRecordsLinkG("sensorRecords", &sensorRecordsStandInG);

void WireSensorScreenStandIns() {
    sensorScreenHostLinkG.WireStandIn();
    sensorRecordsLinkG.WireStandIn();
}
