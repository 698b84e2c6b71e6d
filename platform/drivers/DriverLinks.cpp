/*
 * Defines the links through which the drivers call upward, each paired with a default provider.
 * The defaults hold no state and return fixed answers, so a driver can run with no upper layer
 * behind it.
 */
#include "DriverLinks.h"

namespace {

class TDefaultLine : public ISlaveLinkSettings {
public:
    u8 GetModbusAddr() override { return 1; }
    u8 GetRS485Parity() override { return 0; }
    u32 GetRS485Baud() override { return 115200; }
};

class TNoCal : public IDcSupplyCal {
public:
    u16 GetDCPwrSply15vCnts() override { return 0; }
    u16 GetDCPwrSply8vCnts() override { return 0; }
};

class TNoAlarms : public IAlarmRefresh {
public:
    void RefreshAlarms(u32) override {}
};

class TNoSensorObject : public ISensorQueries {
public:
    u8 ActivePort() override { return 4; }
    u8 CurrentSensorType() override { return 1; }
    u8 IgnoreResponseForCommand() override { return 0; }
};

// Defined ahead of the links: globals of one source file are constructed in order of definition,
// so each link is given a default that already exists.
TDefaultLine defaultLineG;
TNoSensorObject noSensorObjectG;
TNoCal noCalG;
TNoAlarms noAlarmsG;

}  // namespace

TLink<ISlaveLinkSettings> slaveLinkSettingsLinkG("slaveLinkSettings", &defaultLineG);
TLink<IDcSupplyCal> dcSupplyCalLinkG("dcSupplyCal", &noCalG);
TLink<IAlarmRefresh> alarmRefreshLinkG("alarmRefresh", &noAlarmsG);
TLink<ISensorQueries> sensorQueriesLinkG("sensorQueries", &noSensorObjectG);

void WireDriverStandIns() {
    slaveLinkSettingsLinkG.WireStandIn();
    dcSupplyCalLinkG.WireStandIn();
    alarmRefreshLinkG.WireStandIn();
    sensorQueriesLinkG.WireStandIn();
}
