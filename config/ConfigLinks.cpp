/*
 * Defines the links through which configuration code reaches other modules, each with a name and a
 * fallback object that gives a neutral answer. WireConfigStandIns calls WireStandIn on every one
 * of these links, and RunDestroySteps goes through the destroy links to clear data.
 */
#include "ConfigLinks.h"

#include "TDataDef.h"

namespace {

class TNoDataLog : public IDataLogView {
public:
    f32 NowValue(u8) override { return 0.0f; }
    f32 DataLogPercentUsed() override { return 0.0f; }
};

class TNoAlarms : public IAlarmStatus {
public:
    u64 AlarmStatus() override { return 0; }
};

class TNoSensors : public ISensorTypes {
public:
    u8 SensorType(u8) override { return SENSOR_NOT_DETECTED; }
};

class TNoSupply : public ISupplyVoltage {
public:
    f32 SupplyVoltage() override { return 0.0f; }
};

class TNoIoBoard : public IIoHealth {
public:
    // Overwrites the whole structure, so nothing of the caller's old contents remains.
    void IoHealth(IoHealthStruct& h) override { h = IoHealthStruct{0, 0, 0, 0, 0}; }
};

class TPasswordOnly : public ISecurityLock {
public:
    // Returns its argument: with noPassword true the lock reads as open, with false as locked.
    bool IsSecurityUnlocked(bool noPassword) override { return noPassword; }
};

class TNothingToClear : public IDestroyStep {
public:
    void Clear() override {}
};

class TNoAoCal : public IAoMfgCal {
public:
    // False means no calibration. Both output references stay untouched, so a caller must not use
    // them then.
    bool GetAOMfgCal(u8, u32, f32&, f32&) override { return false; }
};

class TNoBubbler : public IBubblerCmd {
public:
    void SetBubblerDataCmd(u8, u8) override {}
};

// The fallbacks hold no state, which is why one nothingToClearG can serve all the destroy links.
TNoDataLog noDataLogG;
TNoAoCal noAoCalG;
TNoBubbler noBubblerG;
TNoAlarms noAlarmsG;
TNoSensors noSensorsG;
TNoSupply noSupplyG;
TNoIoBoard noIoBoardG;
TPasswordOnly passwordOnlyG;
TNothingToClear nothingToClearG;

}  // namespace

TLink<IDataLogView> dataLogViewLinkG("dataLogView", &noDataLogG);
TLink<IAlarmStatus> alarmStatusLinkG("alarmStatus", &noAlarmsG);
TLink<ISensorTypes> sensorTypesLinkG("sensorTypes", &noSensorsG);
TLink<ISupplyVoltage> supplyVoltageLinkG("supplyVoltage", &noSupplyG);
TLink<IIoHealth> ioHealthLinkG("ioHealth", &noIoBoardG);
TLink<ISecurityLock> securityLockLinkG("securityLock", &passwordOnlyG);
TLink<IAoMfgCal> aoMfgCalLinkG("aoMfgCal", &noAoCalG);
TLink<IBubblerCmd> bubblerCmdLinkG("bubblerCmd", &noBubblerG);
// The order of entries is the order in which RunDestroySteps clears: the data log first, the log
// interval last. The array's size comes from IDestroyStep, so a new step needs its entry here too.
TLink<IDestroyStep> destroyStepLinkG[IDestroyStep::DESTROY_STEP_COUNT] = {
    {"destroy.dataLogNow", &nothingToClearG},      {"destroy.dataLogErase", &nothingToClearG},
    {"destroy.sensorTotals", &nothingToClearG},    {"destroy.intIoTotals", &nothingToClearG},
    {"destroy.ioTotals", &nothingToClearG},        {"destroy.resettableTotals", &nothingToClearG},
    {"destroy.sensorPaceResidue", &nothingToClearG}, {"destroy.intIoPaceResidue", &nothingToClearG},
    {"destroy.ioPaceResidue", &nothingToClearG},   {"destroy.alarmStatus", &nothingToClearG},
    {"destroy.alarmLogErase", &nothingToClearG},   {"destroy.logInterval", &nothingToClearG},
};

void RunDestroySteps() {
    // Clear returns nothing, so a step cannot report failure here and the loop simply goes on to
    // the next.
    for (auto& step : destroyStepLinkG) step->Clear();
}

// A new link has to be added here as well; only the destroy links are covered by a loop.
void WireConfigStandIns() {
    dataLogViewLinkG.WireStandIn();
    alarmStatusLinkG.WireStandIn();
    sensorTypesLinkG.WireStandIn();
    supplyVoltageLinkG.WireStandIn();
    ioHealthLinkG.WireStandIn();
    securityLockLinkG.WireStandIn();
    aoMfgCalLinkG.WireStandIn();
    bubblerCmdLinkG.WireStandIn();
    for (auto& step : destroyStepLinkG) step.WireStandIn();
}
