#include "SensorLinks.h"

namespace {

class TNoPortScreens : public ISensorTypeForUI {
public:
    void SetSensorType(SensorPortT, SensorTypeT) override {}
};

class TNoSurroundings : public ISensorSurroundings {
public:
    u8 SupplyMode() override { return 0; }
    void RefreshIntIo() override {}
    void RefreshIo() override {}
    u32 GetRainCounter() override { return 0; }
    f32 ConvertCountsToRain(u32) override { return 0.0f; }
    void AddToRateHistory(u32, u32) override {}
};

class TNoSensorObject : public ISensorObject {
public:
    u8 ForceQuery(SensorPortT, u32) override { return 0; }
    u32 IsForceQueryInProcess() override { return 0; }
};

TNoPortScreens noPortScreensG;
TNoSurroundings noSurroundingsG;
TNoSensorObject noSensorObjectG;

}  // namespace

TLink<ISensorTypeForUI> sensorTypeForUILinkG("sensorTypeForUI", &noPortScreensG);

TLink<ISensorSurroundings> sensorSurroundingsLinkG("sensorSurroundings", &noSurroundingsG);
TLink<ISensorObject> sensorObjectLinkG("sensorObject", &noSensorObjectG);

void WireSensorStandIns() {
    sensorTypeForUILinkG.WireStandIn();
    sensorSurroundingsLinkG.WireStandIn();
    sensorObjectLinkG.WireStandIn();
}
