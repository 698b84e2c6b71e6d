/*
 * Connects lower layers to the program's global objects without making those layers depend on
 * them. Small adapter classes implement the interfaces and forward their calls to the globals, and
 * the Wire methods hand the adapters to the matching links. The adapters hold no data, so a call
 * reads or changes the current state of the global behind it. The wiring is split into groups,
 * which lets start-up code connect a group separately from the others.
 */
#include "TBringUpLinks.h"

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "Global.h"
#include "LoggingLinks.h"
#include "TEventLog.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TMfgSettings.h"
#include "TRegisterServer.h"
#include "TSramDriver.h"
#include "UtilLinks.h"

namespace {

// Forwards to a static method, so the reboot counter can be raised without a pointer to the system
// object.
class TSystemRebootCounter : public IRebootCounter {
public:
    void IncrementRebootCounter() override { TSystemFsm::IncrementRebootCounter(); }
};

// Lets callers name a block by number and leaves the address to the SRAM driver. The number is
// cast to SramBlksT unchecked, so it has to be one of that enum's values.
class TSramBlocks : public ISramBlocks {
public:
    bool Read(u32 block, u8* data, u32 length) override {
        return sramG.Read(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(block)), data, length);
    }
    bool Write(u32 block, const u8* data, u32 length) override {
        return sramG.Write(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(block)), data, length);
    }
};

// One object serves two interfaces, and WireFiles() therefore hands it to two links. Values are
// fetched from the settings at the time of the call, so a changed setting shows up without new
// wiring.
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

// Keeps the two watchdogs apart: the internal one is asked through its global object, the external
// one through a static method of its class.
class TWatchdogLinks : public IWatchdogState {
public:
    bool IntWdgExpired() override { return wdgG.DidWatchdogExpire(); }
    bool ExtWdgExpired() override { return WdgExtDriver::DidWatchdogExpire(); }
};

class TLanguageLinks : public IEnglishTexts {
public:
    // The language index is fixed at 0, so the text does not follow a language chosen elsewhere.
    std::string EnglishText(u16 textId) override { return lngMgrG.GetUTF8String(static_cast<ELngMess>(textId), 0); }
};

class TPowerLinks : public ISupplyVoltage, public IPowerReadings {
public:
    f32 SupplyVoltage() override { return pwrMgmtG.GetPwrSupplyVoltage(); }
    f32 SensorPortPower(u8 port) override { return pwrMgmtG.ReadCurrentSnsrPortPowerLvl(port); }
    f32 BoxTemp() override { return pwrMgmtG.GetIntBoxTemp(); }
};

class TFileTransferLinks : public ITxfrMode {
public:
    u32 TxfrMode(SlavePortT port) override { return TFileTransfer::GetFileTxfrMode(port); }
};

// The links are given the addresses of these objects, so they stand at namespace scope and last
// until the program ends. A local object in a Wire method would be gone once the method returned.
TSystemRebootCounter systemRebootCounterG;
TFileTransferLinks fileTransferLinksG;
TSramBlocks sramBlocksG;
TGenSettingsLinks genSettingsLinksG;
TMfgSettingsLinks mfgSettingsLinksG;
TWatchdogLinks watchdogLinksG;
TLanguageLinks languageLinksG;
TPowerLinks powerLinksG;

}  // namespace

void TBringUpLinks::WireSystem() { rebootCounterLinkG.Wire(&systemRebootCounterG); }

void TBringUpLinks::WireMemory() { sramBlockLinkG.Wire(&sramBlocksG); }

// The serial and USB objects get the same register server, so both ports work on one set of
// registers.
void TBringUpLinks::WireSlave() {
    txfrModeLinkG.Wire(&fileTransferLinksG);
    serialFsmG.SetSlaveServer(&regServerG);
    usbFsmG.SetSlaveServer(&regServerG);
}

void TBringUpLinks::WireFiles() {
    timeOffsetLinkG.Wire(&genSettingsLinksG);
    slaveLinkSettingsLinkG.Wire(&genSettingsLinksG);
    dcSupplyCalLinkG.Wire(&mfgSettingsLinksG);
    watchdogStateLinkG.Wire(&watchdogLinksG);
    eLogG.RegisterAsEventSink();
}

void TBringUpLinks::WireLanguage() { englishTextsLinkG.Wire(&languageLinksG); }

// The supply voltage and the power readings come from one adapter, passed once as each of its two
// interfaces.
void TBringUpLinks::WirePower() {
    supplyVoltageLinkG.Wire(&powerLinksG);
    powerReadingsLinkG.Wire(&powerLinksG);
}

void TBringUpLinks::WireNotYetBuilt() {
    // Alarm object.
    alarmRefreshLinkG.WireStandIn();
    alarmStatusLinkG.WireStandIn();
    // Data log.
    dataLogViewLinkG.WireStandIn();
    // Sensor object.
    sensorTypesLinkG.WireStandIn();
    sensorActivityLinkG.WireStandIn();
    sensorQueriesLinkG.WireStandIn();
    sensorFilesLinkG.WireStandIn();
    bubblerCmdLinkG.WireStandIn();
    // I/O objects.
    ioHealthLinkG.WireStandIn();
    ioCfgHealthLinkG.WireStandIn();
    aoMfgCalLinkG.WireStandIn();
    // Data log, the other logs, sensor, I/O, rain, sampler and USB-host
    // objects as the slave's registers and commands reach them.
    dataLogAccessLinkG.WireStandIn();
    logObjectsLinkG.WireStandIn();
    sensorControlLinkG.WireStandIn();
    intIoControlLinkG.WireStandIn();
    ioModuleControlLinkG.WireStandIn();
    rainCountLinkG.WireStandIn();
    samplerControlLinkG.WireStandIn();
    bubblerControlLinkG.WireStandIn();
    usbHostTestLinkG.WireStandIn();
    // User interface.
    securityLockLinkG.WireStandIn();
    // What the owners of the data log, totals, pacing and alarms clear.
    for (auto& step : destroyStepLinkG) step.WireStandIn();
}
