/*
 * Supplies a default host behind the link through which the sensor screens reach the rest of the
 * program. It passes log-channel queries to the TPgmFile program and failure notices to
 * TSensorResult; the other calls do nothing or return null.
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
    bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) override {
        return TPgmFile::GetPgm()->GetLogChanSetupInfo(c, chan);
    }
    void PutChangeportAssignment(unsigned char) override {}
    TUiState* SettingFailedNotice(short homeLevel) override { return TSensorResult::SettingFailed(homeLevel); }
    // Callers must expect null: TBubblerValueEdit beeps and sends nothing then.
    TUiState* UnlockPrompt() override { return nullptr; }
};

TSensorScreenHostStandIn sensorScreenHostStandInG;

}  // namespace

TLink<ISensorScreenHost> sensorScreenHostLinkG("sensorScreenHost", &sensorScreenHostStandInG);

void WireSensorScreenStandIns() { sensorScreenHostLinkG.WireStandIn(); }
