/*
 * Connects the interfaces that lower layers call through to the global objects that can answer
 * them. Small adapter classes forward the calls, converting types, checking ranges or reshaping a
 * result; the static Wire steps then give the links pointers to adapter instances or directly to
 * objects. A later call travels from the link through the adapter to the global object, so values
 * are fetched at the moment of the call. The adapters hold no data of their own, and their static
 * storage keeps the wired pointers valid for the rest of the run.
 */
#include "TBringUpLinks.h"

#include "AlarmLinks.h"
#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "Global.h"
#include "LoggingLinks.h"
#include "TAlarmFsm.h"
#include "TAlarmLog.h"
#include "TAvScreens.h"
#include "TBubbler.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TIoCalCheck.h"
#include "TLanguageManager.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPirelPhScreens.h"
#include "TRainFsm.h"
#include "TRegisterServer.h"
#include "TSampleDriver.h"
#include "TSampleLog.h"
#include "SensorLinks.h"
#include "TSensor.h"
#include "TSramDriver.h"
#include "TPortTypeSink.h"
#include "TSensorScreenHost.h"
#include "TLevelSensorScreens.h"
#include "TUiMainScreens.h"
#include "TUiSettingsSource.h"
#include "TAvWizardEntries.h"
#include "IoScreenLinks.h"
#include "TIoScreens.h"
#include "TUiTargets.h"
#include "TUiScreenDownload.h"
#include "TUiState.h"
#include "UiLinks.h"
#include "UtilLinks.h"

namespace {

// The counter method is static in TSystemFsm, so this adapter works without touching sysFsmG.
class TSystemRebootCounter : public IRebootCounter {
public:
    void IncrementRebootCounter() override { TSystemFsm::IncrementRebootCounter(); }
};

// Addresses the SRAM by block number: GetBlkStartAddr turns the number into the block's start,
// where each transfer begins. There is no offset argument, and the length goes to the driver
// unchanged, so a caller must keep it within the block it names.
class TSramBlocks : public ISramBlocks {
public:
    bool Read(u32 block, u8* data, u32 length) override {
        return sramG.Read(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(block)), data, length);
    }
    bool Write(u32 block, const u8* data, u32 length) override {
        return sramG.Write(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(block)), data, length);
    }
};

// Serves two links from one settings object: the time offset, and the slave's address, parity and
// baud rate. Nothing is cached here, so a reader gets whatever genSettingsG returns at that
// moment.
class TGenSettingsLinks : public ITimeOffsetStore, public ISlaveLinkSettings {
public:
    s32 GetTimeOffsetSecs() override { return genSettingsG.GetTimeOffsetSecs(); }
    bool PutTimeOffsetSecs(s32 secs) override { return genSettingsG.PutTimeOffsetSecs(secs); }
    u8 GetModbusAddr() override { return genSettingsG.GetModbusAddr(); }
    u8 GetRS485Parity() override { return genSettingsG.GetRS485Parity(); }
    u32 GetRS485Baud() override { return genSettingsG.GetRS485Baud(); }
};

class TMfgSettingsLinks : public IDcSupplyCal {
public:
    u16 GetDCPwrSply15vCnts() override { return mfgSettingsG.GetDCPwrSply15vCnts(); }
    u16 GetDCPwrSply8vCnts() override { return mfgSettingsG.GetDCPwrSply8vCnts(); }
};

// The internal watchdog is asked through its instance, the external one through a static method,
// which is why wdgExtG does not appear here.
class TWatchdogLinks : public IWatchdogState {
public:
    bool IntWdgExpired() override { return wdgG.DidWatchdogExpire(); }
    bool ExtWdgExpired() override { return WdgExtDriver::DidWatchdogExpire(); }
};

class TLanguageLinks : public IEnglishTexts {
public:
    std::string EnglishText(u16 textId) override { return lngMgrG.GetUTF8String(static_cast<ELngMess>(textId), 0); }
};

// Both interfaces are answered by pwrMgmtG, so WirePower hands the same instance to two links.
class TPowerLinks : public ISupplyVoltage, public IPowerReadings {
public:
    f32 SupplyVoltage() override { return pwrMgmtG.GetPwrSupplyVoltage(); }
    f32 SensorPortPower(u8 port) override { return pwrMgmtG.ReadCurrentSnsrPortPowerLvl(port); }
    f32 BoxTemp() override { return pwrMgmtG.GetIntBoxTemp(); }
};

class TUiLinks : public IScreenshotFile, public ISecurityLock {
public:
    TFileInterface* ScreenshotFile() override { return &uiScrnG; }
    // With noPassword true the answer is true whatever the stored state holds; otherwise a nonzero
    // m_isSecurityUnlocked counts as unlocked.
    bool IsSecurityUnlocked(bool noPassword) override { return noPassword || TUiState::m_isSecurityUnlocked != 0; }
};

// The data log as the settings see it: the descriptor's now-values and fill
// level, and what a destructive program change clears of the logs.
class TDataLogLinks : public IDataLogView {
public:
    f32 NowValue(u8 channel) override {
        TDataLog::DataNowStruct now;
        dataLogG.GetNow(channel, now);
        return now.value;
    }
    f32 DataLogPercentUsed() override { return dataLogG.GetPercentUsed(); }
};

// Touches the timestamps of the now-values and leaves the logged file to TEraseDataLog, which is a
// separate step with its own slot.
class TClearNowValues : public IDestroyStep {
public:
    void Clear() override { dataLogG.ClearNowTimestamps(); }
};

// The erase is handed to the log's background method, so do not rely on the log being empty when
// Clear returns. TEraseAlarmLog works the same way.
class TEraseDataLog : public IDestroyStep {
public:
    void Clear() override { dataLogG.EraseFileInBackground(); }
};

class TEraseAlarmLog : public IDestroyStep {
public:
    void Clear() override { aLogG.EraseFileInBackground(); }
};

class TResetLogInterval : public IDestroyStep {
public:
    void Clear() override { dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_WITHDRAW, 1); }
};

// The alarm object as the drivers wake it, the settings read its status
// register and a destructive program change clears it.
class TAlarmLinks : public IAlarmRefresh, public IAlarmStatus, public IDestroyStep {
public:
    void RefreshAlarms(u32 group) override { alarmFsmG.Refresh(group); }
    u64 AlarmStatus() override { return alarmFsmG.ReadASR(); }
    void Clear() override { alarmFsmG.ClearASR(); }
};

// One instance stands behind three links: alarm refresh, alarm status and a destroy step. Each
// Wire call takes the matching base pointer, and all three end at alarmFsmG.
TAlarmLinks alarmLinksG;
TDataLogLinks dataLogLinksG;
TClearNowValues clearNowValuesG;
TEraseDataLog eraseDataLogG;
TEraseAlarmLog eraseAlarmLogG;
TResetLogInterval resetLogIntervalG;
class TFileTransferLinks : public ITxfrMode {
public:
    u32 TxfrMode(SlavePortT port) override { return TFileTransfer::GetFileTxfrMode(port); }
};

TFileTransferLinks fileTransferLinksG;

// The port table's detected types and bound drivers, and what a
// destructive program change clears of the sensor ports.
class TSensorLinks : public ISensorTypes {
public:
    // The range check comes before the cast because port is a plain byte: kNumPorts itself and
    // anything above it give SENSOR_NOT_DETECTED, and GetSensorType sees only 0 to kNumPorts - 1.
    u8 SensorType(u8 port) override {
        return port < TSensor::kNumPorts ? static_cast<u8>(TSensor::GetSensorType(static_cast<SensorPortT>(port)))
                                         : static_cast<u8>(SENSOR_NOT_DETECTED);
    }
};

// Totals and pacing residue are separate steps with separate slots in destroyStepLinkG, so one can
// be cleared while the other is kept.
class TSensorTotalsStep : public IDestroyStep {
public:
    void Clear() override { TSensor::ResetNonResetTotalizer(); }
};

class TSensorPaceStep : public IDestroyStep {
public:
    void Clear() override { TSensor::ResetPaceVolResidue(); }
};

// The sensor object as the sensor-bus UART, the event catalogue, the
// drivers' surroundings and the alarm object reach it.
class TSensorObjectLinks : public ISensorQueries,
                           public ISensorTimeout,
                           public ISensorActivity,
                           public ISensorSurroundings {
public:
    // Returns the same port as ActiveSensorPort below; the implemented interfaces ask for it under
    // two names, so a change to one must be made to the other.
    u8 ActivePort() override { return static_cast<u8>(sensorFsmG.GetActivePort()); }
    u8 CurrentSensorType() override { return static_cast<u8>(sensorFsmG.GetCurrentSensorType()); }
    u8 IgnoreResponseForCommand() override { return sensorFsmG.IgnoreResponseForCurrTxrCommand(); }

    u8 ActiveSensorPort() override { return static_cast<u8>(sensorFsmG.GetActivePort()); }
    // Looks up the given port in the port table, while CurrentSensorType asks the sensor object
    // about the sensor it is working with. The bound and the fallback match
    // TSensorLinks::SensorType and must stay the same.
    u8 SensorType(u8 port) override {
        return port < TSensor::kNumPorts ? static_cast<u8>(TSensor::GetSensorType(static_cast<SensorPortT>(port)))
                                         : static_cast<u8>(SENSOR_NOT_DETECTED);
    }
    u32 SensorElapsedMs() override { return sensorFsmG.GetElapsedTimer(); }
    u32 SensorPollWaitMs() override { return sensorFsmG.GetCurrPollWaitTime(); }
    // The caller provides the buffer and its size; the sensor object's return value is passed back
    // unchanged.
    u32 ActiveStateName(char* name, u32 size) override { return sensorFsmG.GetActiveSensorFsmState(name, size); }
    u32 SensorCurrCommand() override { return sensorFsmG.GetCurrCommand(); }
    u32 SensorCommandResult() override { return sensorFsmG.GetCommandResult(); }

    // The I/O module object is not in the program yet: its refresh is
    // dropped.
    u8 SupplyMode() override { return static_cast<u8>(pwrMgmtG.GetPwrSupplyMode()); }
    void RefreshIntIo() override { intIoFsmG.Refresh(); }
    void RefreshIo() override {}
    u32 GetRainCounter() override { return rainFsmG.GetRainCounter(); }
    // Converts the counts it is given and does not read the running counter that GetRainCounter
    // returns.
    f32 ConvertCountsToRain(u32 counts) override { return TRainFsm::ConvertCountsToRain(counts); }
    void AddToRateHistory(u32 secs, u32 counts) override { rainFsmG.AddToRateHistory(secs, counts); }

    u8 EnableSnsrTimoutAlarm() override { return sensorFsmG.EnableSnsrTimoutAlarm(); }
};

// The program's RT5300 setters select the next forced query's code.
class TBubblerCmdLinks : public IBubblerCmd {
public:
    void SetBubblerDataCmd(u8 code, u8 port) override { TBubbler::SetBubblerDataCmd(code, port); }
};
// The I/O board's health, output calibration, measurements and what a
// destructive program change clears of its totals and pacing residue.
class TIoLinks : public IIoHealth, public IIoCfgHealth, public IAoMfgCal, public IAlarmIo {
public:
    // The alarm object's actions and digital inputs on both boards.
    void UpdateIntAlarmActions(u32 action, bool on) override {
        // The I/O object takes the action as a byte. Larger values are dropped because the cast
        // would wrap: 0x101 would become 1 and drive a different action.
        if (action <= 0xFF) intIoFsmG.UpdateAlarmActions(static_cast<u8>(action), on ? 1 : 0, 0);
    }
    bool GetDODIACRTestMode() override { return intIoFsmG.GetDODIACRTestMode() != 0; }
    bool GetDIChannelPinValue(u8 chan, u8& level) override {
        // Zeroed first, so that a false return leaves a defined 0 and not the caller's old value.
        // False means that the channel is at or above kDigitalChans or that the board has no
        // digital inputs; true means that the level came from the board's object.
        level = 0;
        if (chan >= TIntIOFsm::kDigitalChans || !intIoFsmG.HasDigitalInputs()) return false;
        level = intIoFsmG.GetDIChannelPinValue(chan);
        return true;
    }
    void UpdateModAlarmActions(u32 action, bool on) override {
        // Same limit as for the internal board: 0xFF passes, 0x100 is ignored.
        if (action <= 0xFF) ioFsmG.UpdateAlarmActions(static_cast<u8>(action), on ? 1 : 0);
    }
    bool ReadDIPin(u8 chan, u8& level) override {
        // ioFsmG writes to a char, so a local one bridges the types. The level is assigned even
        // when the read fails, and is then 0 unless the call changed it, so callers must go by the
        // return value.
        char l = 0;
        const bool ok = ioFsmG.ReadDIPin(chan, l);
        level = static_cast<u8>(l);
        return ok;
    }
    void IoHealth(IoHealthStruct& h) override {
        // The values are given by position, so their order must match the members of
        // IoHealthStruct: relay, DO, DI, AI, AO. If the struct's members are reordered, this list
        // has to follow.
        h = IoHealthStruct{intIoFsmG.GetRelayHealth(), intIoFsmG.GetDOHealth(), intIoFsmG.GetDIHealth(),
                           intIoFsmG.GetAIHealth(), intIoFsmG.GetAOHealth()};
    }
    u32 AoHealth() override { return intIoFsmG.GetAOHealth(); }
    u32 DiHealth() override { return intIoFsmG.GetDIHealth(); }
    bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) override {
        // Refused before the cast, since channel 256 would otherwise be read as channel 0. The
        // board number then picks the object; a board that is neither of the two returns false
        // with gain and offset untouched.
        if (chan > 0xFF) return false;
        if (board == TIoCalCheck::BOARD_INTERNAL) return intIoFsmG.GetAOMfgCal(static_cast<u8>(chan), gain, offset);
        if (board == TIoCalCheck::BOARD_MODULE) return ioFsmG.GetAOMfgCal(static_cast<u8>(chan), gain, offset);
        return false;
    }
};

class TIoTotalsStep : public IDestroyStep {
public:
    void Clear() override { ioFsmG.ResetBothTotalizerOnDestructiveParamSet(); }
};

class TIoPaceStep : public IDestroyStep {
public:
    void Clear() override {
        // The module object clears its residue one channel at a time, so each index below kAIs is
        // visited; TIntIoPaceStep does the same job for the internal board in a single call.
        for (u8 c = 0; c < TIOFsm::kAIs; ++c) ioFsmG.ResetPaceVolumeResidue(c);
    }
};

TIoTotalsStep ioTotalsStepG;
TIoPaceStep ioPaceStepG;

// The internal board's counterpart of TIoTotalsStep. Each board has its own slot, so both must be
// run to clear the totals of the whole unit.
class TIntIoTotalsStep : public IDestroyStep {
public:
    void Clear() override { intIoFsmG.ResetBothTotalizerOnDestructiveParamSet(); }
};

class TIntIoPaceStep : public IDestroyStep {
public:
    void Clear() override { intIoFsmG.ResetPaceVolumeResidue(); }
};

TIoLinks ioLinksG;
TIntIoTotalsStep intIoTotalsStepG;
TIntIoPaceStep intIoPaceStepG;
TSensorLinks sensorLinksG;
TSensorObjectLinks sensorObjectLinksG;
TBubblerCmdLinks bubblerCmdLinksG;
TSensorTotalsStep sensorTotalsStepG;
TSensorPaceStep sensorPaceStepG;
TSystemRebootCounter systemRebootCounterG;
TUiLinks uiLinksG;
TSramBlocks sramBlocksG;
TGenSettingsLinks genSettingsLinksG;
TMfgSettingsLinks mfgSettingsLinksG;
TWatchdogLinks watchdogLinksG;
TLanguageLinks languageLinksG;
TPowerLinks powerLinksG;
// The title bar's clock line: the date format, the USB device port, the supply.
class TClockLineLinks : public IClockLine {
public:
    TimeDateFormatT DateFormat() override { return genSettingsG.GetTimeDateFormat(); }
    UnitStatusT UnitStatus() override {
        // Filled by position: USB connection as a bool, supply mode, supply voltage. The three
        // values come from separate calls made each time the status is asked for.
        return UnitStatusT{usbG.GetUSBDeviceConnectionStatus() != 0, static_cast<u8>(pwrMgmtG.GetPwrSupplyMode()),
                           pwrMgmtG.GetPwrSupplyVoltage()};
    }
};
TClockLineLinks clockLineLinksG;
// This object and the two after it are wired directly, as they implement the link interfaces
// themselves and need no adapter.
TUiMainScreens mainScreensG;
TSensorScreenHost sensorScreenHostG;
TPortTypeSink portTypeSinkG;
// The sensor object's records, for the sensor screens.
class TSensorRecordSource : public ISensorRecords {
public:
    bool GetLastSensorInfo(SensorPortT port, void* buffer, u16 size) override {
        // The buffer belongs to the caller, and size tells the sensor object how large it is. A
        // nonzero result becomes true.
        return sensorFsmG.GetLastSensorInfo(port, buffer, size) != 0;
    }
};
TSensorRecordSource sensorRecordSourceG;

// The source lists' "Add Datalog Channel".
class TIoScreenHost : public IIoScreenHost {
public:
    TUiState* DatalogProgram() override { return TUiTargets::Create(TARGET_DATALOG_PROGRAM, 1); }
};
TIoScreenHost ioScreenHostG;

}  // namespace

void TBringUpLinks::WireSystem() { rebootCounterLinkG.Wire(&systemRebootCounterG); }

void TBringUpLinks::WireMemory() { sramBlockLinkG.Wire(&sramBlocksG); }

void TBringUpLinks::WireSlave() {
    txfrModeLinkG.Wire(&fileTransferLinksG);
    // The serial and USB objects get the same server instance, so both ports work on one set of
    // registers.
    serialFsmG.SetSlaveServer(&regServerG);
    usbFsmG.SetSlaveServer(&regServerG);
}

void TBringUpLinks::WireFiles() {
    timeOffsetLinkG.Wire(&genSettingsLinksG);
    slaveLinkSettingsLinkG.Wire(&genSettingsLinksG);
    dcSupplyCalLinkG.Wire(&mfgSettingsLinksG);
    watchdogStateLinkG.Wire(&watchdogLinksG);
    // Unlike its neighbours, the event log puts itself in place and takes no link here.
    eLogG.RegisterAsEventSink();
    screenshotFileLinkG.Wire(&uiLinksG);
    securityLockLinkG.Wire(&uiLinksG);
    dataLogViewLinkG.Wire(&dataLogLinksG);
    // The index decides which clearing job a slot runs, so constant and step must be paired with
    // care. These four slots belong to the logs; those for alarm status, sensors and I/O are
    // filled in their own steps.
    destroyStepLinkG[IDestroyStep::DESTROY_DATA_LOG_NOW].Wire(&clearNowValuesG);
    destroyStepLinkG[IDestroyStep::DESTROY_DATA_LOG_ERASE].Wire(&eraseDataLogG);
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_LOG_ERASE].Wire(&eraseAlarmLogG);
    destroyStepLinkG[IDestroyStep::DESTROY_LOG_INTERVAL].Wire(&resetLogIntervalG);
}

void TBringUpLinks::WireScreens() {
    homeScreensLinkG.Wire(&mainScreensG);
    clockLineLinkG.Wire(&clockLineLinksG);
    // This class, the wizard entries and the screen groups set themselves up through static calls,
    // while the links in between receive objects defined above.
    TUiSettingsSource::Wire();
    TAvWizardEntries::Install();
    sensorScreenHostLinkG.Wire(&sensorScreenHostG);
    TAvScreens::Install();
    TPirelPhScreens::Install();
    TLevelSensorScreens::Install();
    ioScreenHostLinkG.Wire(&ioScreenHostG);
    TIoScreens::Install();
}

void TBringUpLinks::WireLanguage() { englishTextsLinkG.Wire(&languageLinksG); }

void TBringUpLinks::WirePower() {
    supplyVoltageLinkG.Wire(&powerLinksG);
    powerReadingsLinkG.Wire(&powerLinksG);
}

void TBringUpLinks::WireSamplerAndAlarms() {
    // The sampler driver is passed as it is, since it implements the sample-number interface
    // itself; the alarm links below share one adapter.
    sampleNumberLinkG.Wire(&sampleG);
    alarmRefreshLinkG.Wire(&alarmLinksG);
    alarmStatusLinkG.Wire(&alarmLinksG);
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_STATUS].Wire(&alarmLinksG);
}

void TBringUpLinks::WireSensors() {
    // The same UART goes to the static sensor base here and to the sensor object in the next
    // statement. Both must name one driver, because they talk over one bus.
    TSensor::SetBusDrivers(&uartG, &sensorPwrG);
    sensorFsmG.SetUart(&uartG);
    // Before the sensor object runs: every identified type reaches the
    // port assignment's table.
    sensorTypeForUILinkG.Wire(&portTypeSinkG);
    sensorRecordsLinkG.Wire(&sensorRecordSourceG);
    // One adapter answers this link and the next three, so the UART, the event catalogue, the
    // drivers and the alarm object all get their answers from the same live objects.
    sensorQueriesLinkG.Wire(&sensorObjectLinksG);
    sensorActivityLinkG.Wire(&sensorObjectLinksG);
    sensorSurroundingsLinkG.Wire(&sensorObjectLinksG);
    sensorTimeoutLinkG.Wire(&sensorObjectLinksG);
    // Uses the separate TSensorLinks adapter, which reads the port table and does not involve
    // sensorFsmG.
    sensorTypesLinkG.Wire(&sensorLinksG);
    bubblerCmdLinkG.Wire(&bubblerCmdLinksG);
    destroyStepLinkG[IDestroyStep::DESTROY_SENSOR_TOTALS].Wire(&sensorTotalsStepG);
    destroyStepLinkG[IDestroyStep::DESTROY_SENSOR_PACE_RESIDUE].Wire(&sensorPaceStepG);
}

void TBringUpLinks::WireIo() {
    // One adapter implements all four interfaces wired here and can reach both the internal board
    // and the module.
    alarmIoLinkG.Wire(&ioLinksG);
    ioHealthLinkG.Wire(&ioLinksG);
    ioCfgHealthLinkG.Wire(&ioLinksG);
    aoMfgCalLinkG.Wire(&ioLinksG);
    destroyStepLinkG[IDestroyStep::DESTROY_INT_IO_TOTALS].Wire(&intIoTotalsStepG);
    destroyStepLinkG[IDestroyStep::DESTROY_INT_IO_PACE_RESIDUE].Wire(&intIoPaceStepG);
    destroyStepLinkG[IDestroyStep::DESTROY_IO_TOTALS].Wire(&ioTotalsStepG);
    destroyStepLinkG[IDestroyStep::DESTROY_IO_PACE_RESIDUE].Wire(&ioPaceStepG);
    // Kept last in this step, when the I/O links and destroy steps above are already in place.
    intIoFsmG.InitTotalizer();
    ioFsmG.InitTotalizer();
}

void TBringUpLinks::WireNotYetBuilt() {
    // The alarm object wakes on its own until then.
    alarmRefreshLinkG.WireStandIn();
    // This link, the alarm refresh link and the sample-number link get their real objects in
    // WireSamplerAndAlarms.
    alarmStatusLinkG.WireStandIn();
    sampleNumberLinkG.WireStandIn();
    // Sensor object's time-out condition, the I/O objects' outputs and inputs.
    sensorTimeoutLinkG.WireStandIn();
    alarmIoLinkG.WireStandIn();  // wired in WireIo
    // Sensor object: the stand-ins until WireSensors wires the object.
    sensorActivityLinkG.WireStandIn();
    sensorQueriesLinkG.WireStandIn();
    sensorSurroundingsLinkG.WireStandIn();
    bubblerCmdLinkG.WireStandIn();  // until WireSensors
    // I/O objects (wired in WireIo).
    ioHealthLinkG.WireStandIn();
    ioCfgHealthLinkG.WireStandIn();
    aoMfgCalLinkG.WireStandIn();
    // The programming screens as the I/O screens reach them.
    ioScreenHostLinkG.WireStandIn();     // wired in WireScreens
    // File-transfer registers of the Modbus slave.
    txfrModeLinkG.WireStandIn();
    // User interface (its password lock is wired with the files).
    sensorTypeForUILinkG.WireStandIn();  // until WireSensors
    sensorScreenHostLinkG.WireStandIn();  // until WireScreens
    sensorRecordsLinkG.WireStandIn();     // until WireSensors
    // What the owners of the totals, pacing and alarms clear (the logs wire
    // their steps with the files, the sensor ports theirs in WireSensors).
    for (auto& step : destroyStepLinkG) step.WireStandIn();
}
