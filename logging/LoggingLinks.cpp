#include "LoggingLinks.h"

#include "TEventLog.h"
#include "TEventMgr.h"
#include "WdgExtDriver.h"

namespace {

class TNoWatchdogReset : public IWatchdogState {
public:
    bool IntWdgExpired() override { return false; }
    bool ExtWdgExpired() override { return WdgExtDriver::DidWatchdogExpire(); }
};

class TNoSensorWork : public ISensorActivity {
public:
    u8 ActiveSensorPort() override { return 0; }
    u8 SensorType(u8) override { return 0; }
    u32 SensorElapsedMs() override { return 0; }
    u32 SensorPollWaitMs() override { return 0; }
    u32 ActiveStateName(char*, u32) override { return 0xFFFFFFFF; }
    u32 SensorCurrCommand() override { return 0; }
    u32 SensorCommandResult() override { return 0; }
};

class TNoIoCfg : public IIoCfgHealth {
public:
    u32 AoHealth() override { return 0; }
    u32 DiHealth() override { return 0; }
};

class TNoPowerReadings : public IPowerReadings {
public:
    f32 SensorPortPower(u8) override { return 0.0f; }
    f32 BoxTemp() override { return 0.0f; }
};

class TBuiltInTexts : public IEnglishTexts {
public:
    std::string EnglishText(u16 textId) override { return TEventMgr::BuiltInEnglish(textId); }
};

class TAllData : public ITxfrMode {
public:
    u32 TxfrMode(SlavePortT) override { return 1; }
};

class TNoSensorDrivers : public ISensorFiles {
public:
    TFileInterface* SensorDriver(SensorPortT) override { return nullptr; }
};

class TNoScreenshot : public IScreenshotFile {
public:
    TFileInterface* ScreenshotFile() override { return nullptr; }
};

class TNoSensorLogging : public ISensorLogging {
public:
    SensorPortT PortOfPriority(u8) override { return SENSOR_PORT_NONE; }
    u8 PortLogIntvl(SensorPortT) override { return 0; }
    bool HasDriver(SensorPortT) override { return false; }
    bool IsInhibited(SensorPortT) override { return false; }
    void ProcessRawData(SensorPortT, TTimeDate&) override {}
    void StoreLoggerMeasurements() override {}
    u32 GetLastLoggingTime() override { return 0; }
    void SetLastLoggingTime(u32) override {}
};

class TNoAiMeasurements : public IAiMeasurements {
public:
    void StoreAIMeasurements(char) override {}
};

class TNoSampleNumber : public ISampleNumber {
public:
    void ResetSampleNum() override {}
};

TNoSensorLogging noSensorLoggingG;
TNoAiMeasurements noAiMeasurementsG;
TNoSampleNumber noSampleNumberG;
TNoWatchdogReset noWatchdogResetG;
TNoScreenshot noScreenshotG;
TAllData allDataG;
TNoSensorDrivers noSensorDriversG;
TNoSensorWork noSensorWorkG;
TNoIoCfg noIoCfgG;
TNoPowerReadings noPowerReadingsG;
TBuiltInTexts builtInTextsG;

class TNoDataLog : public IDataLogAccess {
public:
    u32 LastLogTime() override { return 0; }
    u32 RingStart() override { return 0; }
    u32 DeliveredBytes(SlavePortT) override { return 0; }
    u32 UndeliveredBytes(SlavePortT) override { return 0; }
    u32 HeldBytes(SlavePortT) override { return 0; }
    u8 ActiveLogIntvl(u8) override { return 0; }
    bool StoreToFlash() override { return false; }
    bool Inhibit(u16) override { return false; }
    bool Resume() override { return false; }
};

class TEventLogOnly : public ILogObjects {
public:
    TLogBase* Log(LogKindT kind) override { return kind == LOG_EVENT ? &eLogG : nullptr; }
};

class TNoSensorControl : public ISensorControl {
public:
    bool Inhibit(u16) override { return false; }
    bool Resume() override { return false; }
    bool ForceQuery(u8, u8) override { return false; }
    u8 ForceQueryStatus() override { return 0; }
    bool IsIdentifying() override { return false; }
};

class TNoSensorTotals : public ISensorTotals {
public:
    f32 FlowTotal(u8, bool) override { return 0.0f; }
};

class TNoIntIo : public IIntIoControl {
public:
    u16 AiAdcCounts() override { return 0; }
    f32 AiValue(u8) override { return 0.0f; }
    u16 AoDacCounts(u8) override { return 0; }
    f32 AoValue(u8, u8) override { return 0.0f; }
    u8 DiLevel(u8) override { return 0; }
    f32 AiFlowTotal(bool) override { return 0.0f; }
    bool Refresh() override { return false; }
    bool SetAoTestMode(bool) override { return false; }
    bool SetAoDacCountsForProdTest(u8, u16) override { return false; }
    bool SetDoDiAcrTestMode(bool) override { return false; }
    bool ChangeDiVoltageThreshold(u8) override { return false; }
    bool UpdateAlarmActions(u8, bool) override { return false; }
    bool MechTotalizerPulses(u8) override { return false; }
};

class TNoIoModule : public IIoModuleControl {
public:
    f32 AiFlowTotal(u8, bool) override { return 0.0f; }
    bool Refresh() override { return false; }
};

class TNoRain : public IRainCount {
public:
    u32 RainCounts() override { return 0; }
};

class TNoSampler : public ISamplerControl {
public:
    u8 LineLevel(u8) override { return 0; }
    bool PulseGeneration(u8) override { return false; }
    bool SetInhibit() override { return false; }
    bool ClrInhibit() override { return false; }
};

class TNoBubbler : public IBubblerControl {
public:
    bool WritePgmParam(u8) override { return false; }
    bool ManualPurge(u8) override { return false; }
    bool ReadUnCalibLvl(u8) override { return false; }
};

class TNoUsbHostTest : public IUsbHostTest {
public:
    bool Start() override { return false; }
    bool Stop() override { return false; }
    u8 Result() override { return 0; }
};

TNoDataLog noDataLogG;
TEventLogOnly eventLogOnlyG;
TNoSensorControl noSensorControlG;
TNoSensorTotals noSensorTotalsG;
TNoIntIo noIntIoG;
TNoIoModule noIoModuleG;
TNoRain noRainG;
TNoSampler noSamplerG;
TNoBubbler noBubblerG;
TNoUsbHostTest noUsbHostTestG;

}  // namespace

TLink<IWatchdogState> watchdogStateLinkG("watchdogState", &noWatchdogResetG);
TLink<ISensorActivity> sensorActivityLinkG("sensorActivity", &noSensorWorkG);
TLink<IIoCfgHealth> ioCfgHealthLinkG("ioCfgHealth", &noIoCfgG);
TLink<IPowerReadings> powerReadingsLinkG("powerReadings", &noPowerReadingsG);
TLink<IEnglishTexts> englishTextsLinkG("englishTexts", &builtInTextsG);
TLink<ITxfrMode> txfrModeLinkG("txfrMode", &allDataG);
TLink<ISensorFiles> sensorFilesLinkG("sensorFiles", &noSensorDriversG);
TLink<IDataLogAccess> dataLogAccessLinkG("dataLogAccess", &noDataLogG);
TLink<ILogObjects> logObjectsLinkG("logObjects", &eventLogOnlyG);
TLink<ISensorControl> sensorControlLinkG("sensorControl", &noSensorControlG);
TLink<ISensorTotals> sensorTotalsLinkG("sensorTotals", &noSensorTotalsG);
TLink<IIntIoControl> intIoControlLinkG("intIoControl", &noIntIoG);
TLink<IIoModuleControl> ioModuleControlLinkG("ioModuleControl", &noIoModuleG);
TLink<IRainCount> rainCountLinkG("rainCount", &noRainG);
TLink<ISamplerControl> samplerControlLinkG("samplerControl", &noSamplerG);
TLink<IBubblerControl> bubblerControlLinkG("bubblerControl", &noBubblerG);
TLink<IUsbHostTest> usbHostTestLinkG("usbHostTest", &noUsbHostTestG);
TLink<IScreenshotFile> screenshotFileLinkG("screenshotFile", &noScreenshotG);
TLink<ISensorLogging> sensorLoggingLinkG("sensorLogging", &noSensorLoggingG);
TLink<IAiMeasurements> intIoMeasurementsLinkG("intIoMeasurements", &noAiMeasurementsG);
TLink<IAiMeasurements> ioMeasurementsLinkG("ioMeasurements", &noAiMeasurementsG);
TLink<ISampleNumber> sampleNumberLinkG("sampleNumber", &noSampleNumberG);

void WireLoggingStandIns() {
    watchdogStateLinkG.WireStandIn();
    sensorActivityLinkG.WireStandIn();
    ioCfgHealthLinkG.WireStandIn();
    powerReadingsLinkG.WireStandIn();
    englishTextsLinkG.WireStandIn();
    txfrModeLinkG.WireStandIn();
    sensorFilesLinkG.WireStandIn();
    dataLogAccessLinkG.WireStandIn();
    logObjectsLinkG.WireStandIn();
    sensorControlLinkG.WireStandIn();
    sensorTotalsLinkG.WireStandIn();
    intIoControlLinkG.WireStandIn();
    ioModuleControlLinkG.WireStandIn();
    rainCountLinkG.WireStandIn();
    samplerControlLinkG.WireStandIn();
    bubblerControlLinkG.WireStandIn();
    usbHostTestLinkG.WireStandIn();
    screenshotFileLinkG.WireStandIn();
    sensorLoggingLinkG.WireStandIn();
    intIoMeasurementsLinkG.WireStandIn();
    ioMeasurementsLinkG.WireStandIn();
    sampleNumberLinkG.WireStandIn();
}
