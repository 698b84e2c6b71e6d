#include "LoggingLinks.h"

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
    // A result other than 0 means a state without a name; the buffer is left unwritten, so the
    // caller must not read it.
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

class TNoScreenshot : public IScreenshotFile {
public:
    TFileInterface* ScreenshotFile() override { return nullptr; }
};

class TNoSampleNumber : public ISampleNumber {
public:
    void ResetSampleNum() override {}
};

// The links receive addresses, so these objects have static lifetime; defined above the links,
// they are also constructed before them.
TNoSampleNumber noSampleNumberG;
TNoWatchdogReset noWatchdogResetG;
TNoScreenshot noScreenshotG;
TAllData allDataG;
TNoSensorWork noSensorWorkG;
TNoIoCfg noIoCfgG;
TNoPowerReadings noPowerReadingsG;
TBuiltInTexts builtInTextsG;

}  // namespace

TLink<IWatchdogState> watchdogStateLinkG("watchdogState", &noWatchdogResetG);
TLink<ISensorActivity> sensorActivityLinkG("sensorActivity", &noSensorWorkG);
TLink<IIoCfgHealth> ioCfgHealthLinkG("ioCfgHealth", &noIoCfgG);
TLink<IPowerReadings> powerReadingsLinkG("powerReadings", &noPowerReadingsG);
TLink<IEnglishTexts> englishTextsLinkG("englishTexts", &builtInTextsG);
TLink<ITxfrMode> txfrModeLinkG("txfrMode", &allDataG);
TLink<IScreenshotFile> screenshotFileLinkG("screenshotFile", &noScreenshotG);
TLink<ISampleNumber> sampleNumberLinkG("sampleNumber", &noSampleNumberG);

// A link added to this layer needs its line here too, or a test could leave its provider wired for
// the next one.
void WireLoggingStandIns() {
    watchdogStateLinkG.WireStandIn();
    sensorActivityLinkG.WireStandIn();
    ioCfgHealthLinkG.WireStandIn();
    powerReadingsLinkG.WireStandIn();
    englishTextsLinkG.WireStandIn();
    txfrModeLinkG.WireStandIn();
    screenshotFileLinkG.WireStandIn();
    sampleNumberLinkG.WireStandIn();
}
