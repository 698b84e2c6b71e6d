/*
 * Supplies do-nothing implementations of the sensor layer's two upward interfaces and the links
 * that start on them, so sensor code can call through a link before the program wires a real
 * object.
 */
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

TNoPortScreens noPortScreensG;
TNoSurroundings noSurroundingsG;

}  // namespace

TLink<ISensorTypeForUI> sensorTypeForUILinkG("sensorTypeForUI", &noPortScreensG);

TLink<ISensorSurroundings> sensorSurroundingsLinkG("sensorSurroundings", &noSurroundingsG);

// Puts both links back on the do-nothing objects, undoing whatever was wired before.
void WireSensorStandIns() {
    sensorTypeForUILinkG.WireStandIn();
    sensorSurroundingsLinkG.WireStandIn();
}
