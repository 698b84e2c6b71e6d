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

// The driver bound to a sensor port, for the sensor files; null when none.
class ISensorFiles {
public:
    virtual TFileInterface* SensorDriver(SensorPortT port) = 0;

protected:
    ~ISensorFiles() = default;
};

// The screenshot of the user interface, transfer file 22.
class IScreenshotFile {
public:
    virtual TFileInterface* ScreenshotFile() = 0;

protected:
    ~IScreenshotFile() = default;
};

// The sensor object and its drivers as the data-log object logs the sensor
// ports and the system object watches for missing logging.
class ISensorLogging {
public:
    // The port that holds a polling priority; SENSOR_PORT_NONE for none.
    virtual SensorPortT PortOfPriority(u8 priority) = 0;
    // The logging interval of a port in minutes, 0 when it is not logged.
    virtual u8 PortLogIntvl(SensorPortT port) = 0;
    virtual bool HasDriver(SensorPortT port) = 0;
    virtual bool IsInhibited(SensorPortT port) = 0;
    // A routine measurement, logged: the driver averages its readings and
    // writes the port's channels.
    virtual void ProcessRawData(SensorPortT port, TTimeDate& time) = 0;
    // The logger's own channels, each at its interval.
    virtual void StoreLoggerMeasurements() = 0;
    // Seconds since 2000 of the last logged sensor reading, 0 for none.
    virtual u32 GetLastLoggingTime() = 0;
    virtual void SetLastLoggingTime(u32 secs) = 0;

protected:
    ~ISensorLogging() = default;
};

// An I/O object stores its analog-input measurements when they are due.
class IAiMeasurements {
public:
    virtual void StoreAIMeasurements(char logNow) = 0;

protected:
    ~IAiMeasurements() = default;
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
// transfer mode 1 (all data); no sensor port has a driver; no port holds
// a priority or has a driver, nothing to store, no logging time; no
// sample number to reset; no screenshot.
extern TLink<IWatchdogState> watchdogStateLinkG;
extern TLink<ISensorActivity> sensorActivityLinkG;
extern TLink<IIoCfgHealth> ioCfgHealthLinkG;
extern TLink<IPowerReadings> powerReadingsLinkG;
extern TLink<IEnglishTexts> englishTextsLinkG;
extern TLink<ITxfrMode> txfrModeLinkG;
extern TLink<ISensorFiles> sensorFilesLinkG;
extern TLink<IScreenshotFile> screenshotFileLinkG;
extern TLink<ISensorLogging> sensorLoggingLinkG;
extern TLink<IAiMeasurements> intIoMeasurementsLinkG;
extern TLink<IAiMeasurements> ioMeasurementsLinkG;
extern TLink<ISampleNumber> sampleNumberLinkG;

class TLogBase;

// What the slave's registers and remote commands reach of objects that other
// parts own, one link per owner. Each stand-in reads 0 and refuses (false).

// The data log's counters and controls beyond its now-values.
class IDataLogAccess {
public:
    virtual u32 LastLogTime() = 0;  // seconds since 2000
    virtual u32 RingStart() = 0;    // byte position of the oldest kept data
    virtual u32 DeliveredBytes(SlavePortT port) = 0;
    virtual u32 UndeliveredBytes(SlavePortT port) = 0;
    virtual u32 HeldBytes(SlavePortT port) = 0;
    virtual u8 ActiveLogIntvl(u8 channel) = 0;  // minutes
    virtual bool StoreToFlash() = 0;
    virtual bool Inhibit(u16 seconds) = 0;
    virtual bool Resume() = 0;

protected:
    ~IDataLogAccess() = default;
};

// The logs by kind, for their background erasure; null for a log that does
// not exist.
class ILogObjects {
public:
    enum LogKindT : u8 { LOG_DATA, LOG_EVENT, LOG_RAW_DATA, LOG_ALARM, LOG_SAMPLE, LOG_KIND_COUNT };
    virtual TLogBase* Log(LogKindT kind) = 0;

protected:
    ~ILogObjects() = default;
};

// The sensor object: polling pause and forced queries.
class ISensorControl {
public:
    virtual bool Inhibit(u16 seconds) = 0;
    virtual bool Resume() = 0;
    // port 0-3; true when started. The query ends by itself within the
    // sensor object's limit.
    virtual bool ForceQuery(u8 port, u8 measureType) = 0;
    // The calibration screen's reading (measure type 2) that runs until
    // the screen ends it.
    virtual bool ForceCalibration(u8 port) { return ForceQuery(port, 2); }
    // 2 running, 1 the last one succeeded, 0 idle or failed.
    virtual u8 ForceQueryStatus() = 0;
    virtual bool IsIdentifying() = 0;

protected:
    ~ISensorControl() = default;
};

// The flow totals of the sensor ports 0-3.
class ISensorTotals {
public:
    virtual f32 FlowTotal(u8 port, bool resettable) = 0;

protected:
    ~ISensorTotals() = default;
};

// The internal I/O object: readings, production tests, refresh.
class IIntIoControl {
public:
    enum AiItemT : u8 {
        AI_LOOP_MFG_CAL,
        AI_LOOP_USER_CAL,
        AI_PROCESS,
        AI_MFG_GAIN,
        AI_MFG_OFFSET,
        AI_USER_GAIN,
        AI_USER_OFFSET,
        AI_ITEM_COUNT
    };
    enum AoItemT : u8 { AO_LOOP, AO_PROCESS, AO_MFG_GAIN, AO_MFG_OFFSET, AO_USER_GAIN, AO_USER_OFFSET, AO_ITEM_COUNT };
    virtual u16 AiAdcCounts() = 0;
    virtual f32 AiValue(u8 item) = 0;
    virtual u16 AoDacCounts(u8 chan) = 0;
    virtual f32 AoValue(u8 chan, u8 item) = 0;
    virtual u8 DiLevel(u8 chan) = 0;
    virtual f32 AiFlowTotal(bool resettable) = 0;
    virtual bool Refresh() = 0;
    virtual bool SetAoTestMode(bool on) = 0;
    virtual bool SetAoDacCountsForProdTest(u8 chan, u16 counts) = 0;
    virtual bool SetDoDiAcrTestMode(bool on) = 0;
    virtual bool ChangeDiVoltageThreshold(u8 ref) = 0;
    virtual bool UpdateAlarmActions(u8 action, bool on) = 0;
    virtual bool MechTotalizerPulses(u8 count) = 0;

protected:
    ~IIntIoControl() = default;
};

// The external I/O module object.
class IIoModuleControl {
public:
    virtual f32 AiFlowTotal(u8 input, bool resettable) = 0;
    virtual bool Refresh() = 0;

protected:
    ~IIoModuleControl() = default;
};

// The rain object's tip counter.
class IRainCount {
public:
    virtual u32 RainCounts() = 0;

protected:
    ~IRainCount() = default;
};

// The sampler driver.
class ISamplerControl {
public:
    enum LineT : u8 { LINE_EVENT, LINE_BOTTLE };
    virtual u8 LineLevel(u8 line) = 0;
    virtual bool PulseGeneration(u8 count) = 0;
    virtual bool SetInhibit() = 0;
    virtual bool ClrInhibit() = 0;

protected:
    ~ISamplerControl() = default;
};

// The RT5300 bubbler's command queue; port 0-3, true when queued.
class IBubblerControl {
public:
    virtual bool WritePgmParam(u8 port) = 0;
    virtual bool ManualPurge(u8 port) = 0;
    virtual bool ReadUnCalibLvl(u8 port) = 0;

protected:
    ~IBubblerControl() = default;
};

// The continuous USB host port test of the USB-host object.
class IUsbHostTest {
public:
    virtual bool Start() = 0;  // false when it already runs
    virtual bool Stop() = 0;   // false when none runs
    // 1 the last test write succeeded, 2 a write under way, else 0.
    virtual u8 Result() = 0;

protected:
    ~IUsbHostTest() = default;
};

extern TLink<IDataLogAccess> dataLogAccessLinkG;
extern TLink<ILogObjects> logObjectsLinkG;  // stand-in: the event log only
extern TLink<ISensorControl> sensorControlLinkG;
extern TLink<ISensorTotals> sensorTotalsLinkG;
extern TLink<IIntIoControl> intIoControlLinkG;
extern TLink<IIoModuleControl> ioModuleControlLinkG;
extern TLink<IRainCount> rainCountLinkG;
extern TLink<ISamplerControl> samplerControlLinkG;
extern TLink<IBubblerControl> bubblerControlLinkG;
extern TLink<IUsbHostTest> usbHostTestLinkG;

// Every link of this layer on its stand-in (tests).
void WireLoggingStandIns();
