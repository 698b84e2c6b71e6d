#pragma once
#include <string>

#include "TDataDef.h"
#include "TFileInterface.h"
#include "TLink.h"
#include "Types.h"

class TTimeDate;

// What the event catalogue's parameter functions read of other parts of
// the program, one link per provider.

// Whether the last reset came from a watchdog.
class IWatchdogState {
public:
    virtual bool IntWdgExpired() = 0;
    virtual bool ExtWdgExpired() = 0;

protected:
    ~IWatchdogState() = default;
};

// The sensor object's current work.
class ISensorActivity {
public:
    virtual u8 ActiveSensorPort() = 0;  // 0-3
    virtual u8 SensorType(u8 port) = 0;  // SensorTypeT of a port
    virtual u32 SensorElapsedMs() = 0;
    virtual u32 SensorPollWaitMs() = 0;
    // Writes the state name and returns 0, or returns a number for a state
    // without a name.
    virtual u32 ActiveStateName(char* name, u32 size) = 0;
    virtual u32 SensorCurrCommand() = 0;
    virtual u32 SensorCommandResult() = 0;

protected:
    ~ISensorActivity() = default;
};

// The I/O channels whose configuration failed.
class IIoCfgHealth {
public:
    virtual u32 AoHealth() = 0;
    virtual u32 DiHealth() = 0;

protected:
    ~IIoCfgHealth() = default;
};

// Readings of the power manager.
class IPowerReadings {
public:
    virtual f32 SensorPortPower(u8 port) = 0;
    virtual f32 BoxTemp() = 0;

protected:
    ~IPowerReadings() = default;
};

// The English text of a text id, for the name table.
class IEnglishTexts {
public:
    virtual std::string EnglishText(u16 textId) = 0;

protected:
    ~IEnglishTexts() = default;
};

// The transfer mode of a slave port (0 only undelivered data, 1 all data),
// owned by the file-transfer registers.
class ITxfrMode {
public:
    virtual u32 TxfrMode(SlavePortT port) = 0;

protected:
    ~ITxfrMode() = default;
};

// The screenshot of the user interface, transfer file 22.
class IScreenshotFile {
public:
    virtual TFileInterface* ScreenshotFile() = 0;

protected:
    ~IScreenshotFile() = default;
};

// The sampler driver starts its sample numbers again.
class ISampleNumber {
public:
    virtual void ResetSampleNum() = 0;

protected:
    ~ISampleNumber() = default;
};

// Stand-ins: no internal watchdog reset, the external watchdog's own
// answer; sensor port 0, no sensor, zero times and results, a state
// without a name; zero health and readings; the built-in English texts;
// transfer mode 1 (all data); no sample number to reset; no screenshot.
extern TLink<IWatchdogState> watchdogStateLinkG;
extern TLink<ISensorActivity> sensorActivityLinkG;
extern TLink<IIoCfgHealth> ioCfgHealthLinkG;
extern TLink<IPowerReadings> powerReadingsLinkG;
extern TLink<IEnglishTexts> englishTextsLinkG;
extern TLink<ITxfrMode> txfrModeLinkG;
extern TLink<IScreenshotFile> screenshotFileLinkG;
extern TLink<ISampleNumber> sampleNumberLinkG;

// Every link of this layer on its stand-in (tests).
void WireLoggingStandIns();
