#include "SensorLinks.h"

namespace {

class TNoPortScreens : public ISensorTypeForUI {
public:
    void SetSensorType(SensorPortT, SensorTypeT) override {}
};

class TNoSensorObject : public IForcedQuery {
public:
    u8 ForceQuery(SensorPortT, char) override { return 0; }
};

TNoPortScreens noPortScreensG;
TNoSensorObject noSensorObjectG;

}  // namespace

TLink<ISensorTypeForUI> sensorTypeForUILinkG("sensorTypeForUI", &noPortScreensG);

TLink<IForcedQuery> forcedQueryLinkG("forcedQuery", &noSensorObjectG);

void WireSensorStandIns() {
    sensorTypeForUILinkG.WireStandIn();
    forcedQueryLinkG.WireStandIn();
}
