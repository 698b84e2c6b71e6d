#include "SensorLinks.h"

namespace {

class TNoPortScreens : public ISensorTypeForUI {
public:
    void SetSensorType(SensorPortT, SensorTypeT) override {}
};

TNoPortScreens noPortScreensG;

}  // namespace

TLink<ISensorTypeForUI> sensorTypeForUILinkG("sensorTypeForUI", &noPortScreensG);

void WireSensorStandIns() { sensorTypeForUILinkG.WireStandIn(); }
