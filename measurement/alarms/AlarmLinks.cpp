#include "AlarmLinks.h"

namespace {

class TNoAlarmIo : public IAlarmIo {
public:
    void UpdateIntAlarmActions(u32, bool) override {}
    bool GetDODIACRTestMode() override { return false; }
    bool GetDIChannelPinValue(u8, u8& level) override {
        // The level is set although the read fails, so a caller that ignores the result still
        // finds a defined value.
        level = 0;
        return false;
    }
    void UpdateModAlarmActions(u32, bool) override {}
    bool ReadDIPin(u8, u8& level) override {
        level = 0;
        return false;
    }
};

class TNoSensorTimeout : public ISensorTimeout {
public:
    u8 EnableSnsrTimoutAlarm() override { return 0; }
};

TNoAlarmIo noAlarmIoG;
TNoSensorTimeout noSensorTimeoutG;

}  // namespace

TLink<IAlarmIo> alarmIoLinkG("alarmIo", &noAlarmIoG);
TLink<ISensorTimeout> sensorTimeoutLinkG("sensorTimeout", &noSensorTimeoutG);

void WireAlarmStandIns() {
    alarmIoLinkG.WireStandIn();
    sensorTimeoutLinkG.WireStandIn();
}
