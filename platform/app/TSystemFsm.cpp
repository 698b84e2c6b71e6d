#include "TSystemFsm.h"

#include "ConfigLinks.h"
#include "Global.h"
#include "ProcessFlags.h"
#include "TBoardHooks.h"
#include "LoggingLinks.h"
#include "TBringUpLinks.h"
#include "TDiskManger.h"
#include "TEvt.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TMfgSettings.h"
#include "TNvDriver.h"
#include "TPgmFile.h"
#include "TPgmSequence.h"
#include "TPwrMgmtDriver.h"
#include "TShell.h"
#include "TSampleDriver.h"
#include "TSensor.h"
#include "TSensorFsm.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"
#include "TStatusField.h"
#include "TTimeDate.h"
#include "TUiFsm.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

TLedDriver TSystemFsm::m_led;
std::mutex TSystemFsm::m_rebootLock;
u32 TSystemFsm::m_rebootFlag = 0;

namespace {
const char* const kModule = "'TSystemFsm'";
constexpr u32 kTickTicks = 10;           // 100 ms
constexpr u32 kWatchdogTicks = 3500;     // 35 s
constexpr u32 kRebootWaitTicks = 500;    // 5 s after the last reboot request
constexpr u32 kRebootPollTicks = 10;
constexpr u16 kTicksPerSecond = 10;
constexpr u16 kFileSysUpdateSecs = 10;
constexpr s32 kFirstStartOffsetSecs = -25200;
constexpr u16 kSupplyCheckSecs = 10;
constexpr u16 kLedFlashSecs = 3;
constexpr u8 kLogChannels = 16;
constexpr u8 kFirstSensorSource = 1;  // sensor ports 1-4
constexpr u8 kLastSensorSource = 4;
constexpr u8 kIoModuleSource = 5;

constexpr u32 kLoggingSilenceSecs = 7200;
}  // namespace

void TSystemFsm::WatchLogging() {
    const u32 last = sensorFsmG.GetLastLoggingTime();
    const u32 now = TTimeDate::GetSecondsSince2K();
    if (last == 0 || now <= last || now - last <= kLoggingSilenceSecs) return;
    eventSinkLinkG->AddEvent(TEventIds::EVT_SENSOR_DEBUG_1, 1);
    eventSinkLinkG->AddEvent(TEventIds::EVT_SENSOR_DEBUG_2, 1);
    sensorFsmG.SetLastLoggingTime(0);
}

TSystemFsm::TSystemFsm()
    : QP::QActive(Q_STATE_CAST(&TSystemFsm::InitState)),
      m_tickEvt(this, TICK_SIG, 0),
      m_watchdogEvt(this, WATCHDOG_KICK_SIG, 0),
      m_rebootWaitEvt(this, REBOOT_WAIT_SIG, 0),
      m_oneSecActivityCounter(kTicksPerSecond),
      m_fileSysUpdate(0),
      m_pwrReader(0),
      m_ledPacer(0),
      m_lastMinute(0),
      m_minuteKnown(false) {}

void TSystemFsm::IncrementRebootCounter() {
    std::lock_guard<std::mutex> g(m_rebootLock);
    ++m_rebootFlag;
}

u32 TSystemFsm::RebootCount() {
    std::lock_guard<std::mutex> g(m_rebootLock);
    return m_rebootFlag;
}

void TSystemFsm::KickWatchdogs() {
    wdgG.KeepWatchdogAlive();
    wdgExtG.Pet();
}

QP::QState TSystemFsm::InitState(TSystemFsm* const me, QP::QEvt const* const) {
    // 1. Watchdogs first: the bring-up below can take a while.
    me->KickWatchdogs();
    TBringUpLinks::WireSystem();
    TBringUpLinks::WireNotYetBuilt();
    if (TBoardHooks::Armed("assert:SystemFsm")) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 2-3. Battery-backed memory and NV items (isFirstTimeG).
    if (!sramG.Init()) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // The calendar keeps its copy of the user time offset in SRAM.
    TBringUpLinks::WireMemory();
    if (!nvG.Init()) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 4-6. Port expanders, sensor-port DAC, unused expander pins.
    if (!spiPExpdr[0].Init() || !spiPExpdr[1].Init()) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    (void)spiDacG.Init();
    if (!CfgUnusedExtPortPins()) {
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 7-8. Storage: MMC partitions, RAM disk, remote-command registers.
    if (!diskG.FormatDisk(TDiskManger::DISK_MMC)) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    if (!diskG.MountVolume(TDiskManger::PART_1, TDiskManger::DISK_MMC) ||
        !diskG.MountVolume(TDiskManger::PART_2, TDiskManger::DISK_MMC)) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    (void)diskG.MountRamFS();
    TFileTransfer::Init();
    TPgmSequence::Init();
    TBringUpLinks::WireSlave();
    // 9. First start: default user time offset.
    if (isFirstTimeG) {
        TTimeDate::SetSramOffsetTime(kFirstStartOffsetSecs);
    }
    // 10. File system and its files. The settings keep the user time offset
    // and the slave links' line; every layer records its events in the log.
    TBringUpLinks::WireFiles();
    TFileSystem::Reset();
    TShell::Sync();
    TFileSystem::Update();
    TShell::Sync();
    // 11-12. Language tables and name tables.
    lngMgrG.Init();
    TBringUpLinks::WireLanguage();
    TFileSystem::InitStringTable(isFirstTimeG);
    // 13-16. Power management, LEDs, sampler, totalizers.
    TBringUpLinks::WirePower();
    if (!pwrMgmtG.Init()) {
        return Q_TRAN(&TSystemFsm::RunState);  // it has raised its assertion
    }
    if (!m_led.Init()) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    if (!sampleG.Init()) {
        Q_FAIL(kModule);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    TBringUpLinks::WireSamplerAndAlarms();
    TBringUpLinks::WireSensors();
    TSensor::InitTotalizer();
    TBringUpLinks::WireIo();
    // 17. Signals.
    me->subscribe(GEN_SETTINGS_CHANGED_SIG);
    me->subscribe(REBOOT_SIG);
    // 18. "Power On" in the event log.
    eventSinkLinkG->AddEvent(TEventIds::EVT_POWER_ON, 1);
    TBringUpLinks::WireScreens();
    return Q_TRAN(&TSystemFsm::RunState);
}

bool TSystemFsm::CfgUnusedExtPortPins() {
    // Start levels, bit n = pin n high: expander 0 high on 5-7, 10, 11, 14;
    // expander 1 low on 5 and 8 only.
    static const u16 kHighPins[2] = {0x4CE0, 0xFEDF};
    for (u32 e = 0; e < 2; ++e) {
        for (u32 pin = 0; pin < TSpiPortExpander::PIN_COUNT; ++pin) {
            if (!spiPExpdr[e].CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(pin), (kHighPins[e] >> pin) & 1u)) {
                Q_FAIL(kModule);
                return false;
            }
        }
    }
    return true;
}

void TSystemFsm::HandleRTC() {
    // The system clock's local time, without the user's time offset.
    TTimeDate now;
    TTimeDate::BuildFromSecsSince2K(now, 0);
    // The minute found at the first step after a start is no change: it was
    // logged before a restart or began while the logger was down, and is
    // logged once or stays a gap.
    if (!m_minuteKnown) {
        m_minuteKnown = true;
        m_lastMinute = now.m_minute;
        return;
    }
    if (now.m_minute != m_lastMinute) {
        TEvt::Publish(MINUTE_SIG);
        m_lastMinute = now.m_minute;
    }
}

void TSystemFsm::OnTick() {
    if (TBoardHooks::TakeRebootRequest()) {
        TEvt::Publish(REBOOT_SIG, 0);
    }
    // The UI object runs the toolkit's timers on its own thread.
    TUiFsm::UpdatePegTimerTick();
    // A lit LED goes out one tick after it was lit.
    for (u32 fn = TLedDriver::LED_ALL_WELL; fn <= TLedDriver::LED_BACKUP_BATT_LOW; ++fn) {
        const auto f = static_cast<TLedDriver::LedFnT>(fn);
        if (m_led.IsOn(f)) {
            if (!m_led.Off(f)) {
                Q_FAIL(kModule);
            }
            break;
        }
    }
    // The sampler's pulse trains are shaped on this tick.
    (void)sampleG.UpdateFlowPulseOut();
    if (sampleG.HasTotalizer()) (void)sampleG.UpdateTotalizerPulseOut();
    if (--m_oneSecActivityCounter == 0) {
        OnSecond();
        m_oneSecActivityCounter = kTicksPerSecond;
    }
    m_tickEvt.armX(kTickTicks, 0);
}

void TSystemFsm::OnSecond() {
    HandleRTC();
    unsigned pulses = 0;
    char totalizer = 0;
    if (TBoardHooks::TakePulseOrder(pulses, totalizer)) {
        TSampleDriver::PulseGeneration(pulses, totalizer);
    }
    if (++m_pwrReader % kSupplyCheckSecs == 0) {
        pwrMgmtG.MonitorPwrSupply();
    }
    if (++m_ledPacer % kLedFlashSecs == 0) {
        TLedDriver::LedFnT fn;
        if (pwrMgmtG.GetBkupBattStatus() != 0) {
            fn = TLedDriver::LED_BACKUP_BATT_LOW;
        } else if (alarmStatusLinkG->AlarmStatus() != 0) {
            fn = TLedDriver::LED_ALARM;
        } else if (CkPgm()) {
            fn = TLedDriver::LED_ALL_WELL;
        } else {
            fn = TLedDriver::LED_PGM_MISMATCH;
        }
        if (!m_led.On(fn)) {
            Q_FAIL(kModule);
        }
    }
    WatchLogging();
    if (++m_fileSysUpdate % kFileSysUpdateSecs == 0) {
        TEvt::Publish(FILESYS_UPDATE_SIG);
    }
}

bool TSystemFsm::CkPgm() {
    bool ok = true;
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    for (u8 c = 0; ok && pgm != nullptr && c < kLogChannels; ++c) {
        TPgmSettings::LogChanStruct chan{};
        if (!pgm->GetLogChanSetupInfo(c, chan)) {
            break;
        }
        if (chan.source >= kFirstSensorSource && chan.source <= kLastSensorSource) {
            ok = chan.sensorType == sensorTypesLinkG->SensorType(static_cast<u8>(chan.source - 1));
        } else if (chan.source == kIoModuleSource) {
            ok = genSettingsG.GetRT54KEnFlgStat() != 0 &&
                 (TStatusField::ReadStatusField() & TStatusField::STATUS_IO_MODULE_CONNECTED) != 0;
        }
    }
    if (ok) {
        TStatusField::ClearStatusFieldBit(TStatusField::STATUS_PGM_SENSOR_MISMATCH);
    } else {
        TStatusField::SetStatusFieldBit(TStatusField::STATUS_PGM_SENSOR_MISMATCH);
    }
    return ok;
}

QP::QState TSystemFsm::RunState(TSystemFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->KickWatchdogs();
            me->m_watchdogEvt.armX(kWatchdogTicks, 0);
            me->m_tickEvt.armX(kTickTicks, 0);
            return Q_HANDLED();
        case TICK_SIG:
            me->OnTick();
            return Q_HANDLED();
        case GEN_SETTINGS_CHANGED_SIG:
            // The SRAM copy of the user time offset follows the settings.
            if (TTimeDate::GetSramOffsetTime() != genSettingsG.GetTimeOffsetSecs()) {
                TTimeDate::SetSramOffsetTime(genSettingsG.GetTimeOffsetSecs());
            }
            return Q_HANDLED();
        case REBOOT_SIG:
            // A repeated request restarts the wait but is not a second
            // acknowledgement of this object.
            me->m_rebootAck.Acknowledge();
            me->m_rebootWaitEvt.armX(kRebootWaitTicks, 0);
            return Q_HANDLED();
        case REBOOT_WAIT_SIG: {
            bool all;
            {
                std::lock_guard<std::mutex> g(m_rebootLock);
                all = m_rebootFlag >= kActiveObjects;
                if (all) {
                    m_rebootFlag = 0;
                }
            }
            if (!all) {
                me->m_rebootWaitEvt.armX(kRebootPollTicks, 0);
                return Q_HANDLED();
            }
            me->m_tickEvt.disarm();
            TShell::Sync();
            wdgG.CloseWdgAndReboot(false);
            wdgExtG.Pet();
            TShell::Run("reboot");
            return Q_HANDLED();
        }
        case WATCHDOG_KICK_SIG:
            me->KickWatchdogs();
            me->m_watchdogEvt.armX(kWatchdogTicks, 0);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
