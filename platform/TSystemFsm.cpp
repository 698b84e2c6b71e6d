/*
 * Brings the board up in a fixed order and then runs its housekeeping as an active object.
 * InitState() starts memory, storage, settings, language and power one after another and connects
 * the links between them. RunState() then lives on timed events: a 100 ms tick drives the LEDs
 * and, through OnSecond(), the slower checks, while separate events kick the watchdogs and wait
 * for a reboot. The timers are one-shot, so a handler must arm its own again or that activity
 * stops. The reboot count is shared with other objects and guarded by a mutex.
 */
#include "TSystemFsm.h"

#include <atomic>

#include "Global.h"
#include "ProcessFlags.h"
#include "TBoardHooks.h"
#include "TAlarmLog.h"
#include "TConfigLinks.h"
#include "TDataLog.h"
#include "TDiskManger.h"
#include "TEventLog.h"
#include "TEventMgr.h"
#include "TEvt.h"
#include "TStatusField.h"
#include "TPwrMgmtDriver.h"
#include "TPgmFile.h"
#include "TMfgSettings.h"
#include "TDriverLinks.h"
#include "TFileSystem.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TNvDriver.h"
#include "TShell.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"
#include "TTimeDate.h"
#include "TTimeDateLinks.h"
#include "ZpkSignals.h"

TLedDriver TSystemFsm::m_led;
std::mutex TSystemFsm::m_rebootLock;
u32 TSystemFsm::m_rebootFlag = 0;

namespace {
constexpr u32 kTickTicks = 10;           // 100 ms
constexpr u32 kWatchdogTicks = 3500;     // 35 s
constexpr u32 kRebootWaitTicks = 500;    // 5 s after the last reboot request
constexpr u32 kRebootPollTicks = 10;
constexpr u16 kTicksPerSecond = 10;
constexpr u16 kFileSysUpdateSecs = 10;
// Minus seven hours, as 7 * 3600 is 25200.
constexpr s32 kFirstStartOffsetSecs = -25200;
constexpr u16 kSupplyCheckSecs = 10;
constexpr u16 kLedFlashSecs = 3;
constexpr u8 kLogChannels = 16;
constexpr u8 kFirstSensorSource = 1;  // sensor ports 1-4
constexpr u8 kLastSensorSource = 4;
constexpr u8 kIoModuleSource = 5;

// Two hours.
constexpr u32 kLoggingSilenceSecs = 7200;

// The event log as the lower layers reach it.
void AddEvent(u32 id, char lock) { eLogG.AddEvent(static_cast<TEventMgr::EventIdT>(id), lock); }

u32 NoLastLoggingTime() { return 0; }
void KeepNoLastLoggingTime(u32) {}
// The pointers start at harmless defaults, so WatchLogging() can call them before anything is
// wired: a time of 0 makes it return at once. They are atomic so that wiring may happen while
// another thread reads them.
std::atomic<TSystemFsm::LastLoggingTimeFn> lastLoggingTime{NoLastLoggingTime};
std::atomic<TSystemFsm::SetLastLoggingTimeFn> setLastLoggingTime{KeepNoLastLoggingTime};

// What the settings and the program reach of the logs: the descriptor's
// now-values and fill level, and the clearing steps of a destructive change.
void WireLogs() {
    TConfigLinks::WireDataLog(
        [](u8 c) {
            TDataLog::DataNowStruct now;
            dataLogG.GetNow(c, now);
            return now.value;
        },
        [] { return dataLogG.GetPercentUsed(); });
    TConfigLinks::WireDestroyStep(TConfigLinks::DESTROY_DATA_LOG_NOW, [] { dataLogG.ClearNowTimestamps(); });
    TConfigLinks::WireDestroyStep(TConfigLinks::DESTROY_DATA_LOG_ERASE, [] { dataLogG.EraseFileInBackground(); });
    TConfigLinks::WireDestroyStep(TConfigLinks::DESTROY_ALARM_LOG_ERASE, [] { aLogG.EraseFileInBackground(); });
    TConfigLinks::WireDestroyStep(TConfigLinks::DESTROY_LOG_INTERVAL,
                                  [] { dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_WITHDRAW, 1); });
}
}  // namespace

// A null argument brings the default back, which is why the callers never test the pointers.
void TSystemFsm::WireLastLoggingTime(LastLoggingTimeFn get, SetLastLoggingTimeFn set) {
    lastLoggingTime.store(get != nullptr ? get : NoLastLoggingTime);
    setLastLoggingTime.store(set != nullptr ? set : KeepNoLastLoggingTime);
}

void TSystemFsm::WatchLogging() {
    const u32 last = lastLoggingTime.load()();
    const u32 now = TTimeDate::GetSecondsSince2K();
    // A time of 0 means that there is nothing to watch. The test for now <= last protects the
    // unsigned subtraction, which would wrap to a huge value if the clock had been set back. A gap
    // of exactly 7200 seconds still passes; 7201 is reported.
    if (last == 0 || now <= last || now - last <= kLoggingSilenceSecs) return;
    eLogG.AddEvent(TEventMgr::EVT_SENSOR_DEBUG_1, 1);
    eLogG.AddEvent(TEventMgr::EVT_SENSOR_DEBUG_2, 1);
    // Clearing the time stops the two events from being logged again a second later, because a
    // getter that returns 0 ends the check above.
    setLastLoggingTime.load()(0);
}

// The second counter must start at its full value because OnTick() decrements it before testing
// it; starting at 0 would wrap it around.
TSystemFsm::TSystemFsm()
    : QP::QActive(Q_STATE_CAST(&TSystemFsm::InitState)),
      m_tickEvt(this, TICK_SIG, 0),
      m_watchdogEvt(this, WATCHDOG_KICK_SIG, 0),
      m_rebootWaitEvt(this, REBOOT_WAIT_SIG, 0),
      m_rebootAcknowledged(false),
      m_oneSecActivityCounter(kTicksPerSecond),
      m_fileSysUpdate(0),
      m_pwrReader(0),
      m_ledPacer(0),
      m_lastMinute(0) {}

// Static and locked because the active objects acknowledge a reboot from their own threads.
// RunState() waits until the count reaches kActiveObjects.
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

// Later steps rely on earlier ones, so a failed step raises an assertion and, if that returns,
// skips the rest and goes to RunState(). Its entry action still starts the tick and the watchdog
// kicks. Steps whose result is cast to void may fail without stopping the bring-up.
QP::QState TSystemFsm::InitState(TSystemFsm* const me, QP::QEvt const* const) {
    // 1. Watchdogs first: the bring-up below can take a while.
    me->KickWatchdogs();
    if (TBoardHooks::Armed("assert:SystemFsm")) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 2-3. Battery-backed memory and NV items (isFirstTimeG).
    if (!sramG.Init()) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // The calendar keeps its copy of the user time offset in SRAM.
    TTimeDateLinks::WireSram(
        [](u32 b, u8* d, u32 n) {
            return sramG.Read(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(b)), d, n);
        },
        [](u32 b, const u8* d, u32 n) {
            return sramG.Write(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(b)), d, n);
        });
    if (!nvG.Init()) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 4-6. Port expanders, sensor-port DAC, unused expander pins.
    if (!spiPExpdr[0].Init() || !spiPExpdr[1].Init()) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    (void)spiDacG.Init();
    if (!CfgUnusedExtPortPins()) {
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 7-8. Storage: MMC partitions, RAM disk, remote-command registers.
    if (!diskG.FormatDisk(TDiskManger::DISK_MMC)) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    if (!diskG.MountVolume(TDiskManger::PART_1, TDiskManger::DISK_MMC) ||
        !diskG.MountVolume(TDiskManger::PART_2, TDiskManger::DISK_MMC)) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    (void)diskG.MountRamFS();
    // 9. First start: default user time offset.
    if (isFirstTimeG) {
        // Has to follow the SRAM start-up and wiring above, since the offset is written there.
        TTimeDate::SetSramOffsetTime(kFirstStartOffsetSecs);
    }
    // 10. File system and its files. The settings keep the user time offset;
    // the settings and the program record their changes in the event log.
    TTimeDateLinks::WireSettings([] { return genSettingsG.GetTimeOffsetSecs(); },
                                 [](s32 secs) { return genSettingsG.PutTimeOffsetSecs(secs); });
    // The event-log links are connected ahead of the file work below, so that changes found while
    // files are set up can already be logged.
    TConfigLinks::WireEventLog(&AddEvent);
    TTimeDateLinks::WireEventLog(&AddEvent);
    WireLogs();
    TEventMgr::Sources().intWdgExpired = [] { return wdgG.DidWatchdogExpire(); };
    TFileSystem::Reset();
    TShell::Sync();
    TFileSystem::Update();
    TShell::Sync();
    // 11-12. Language tables and name tables.
    lngMgrG.Init();
    TEventMgr::Sources().englishText = [](u16 id) {
        return lngMgrG.GetUTF8String(static_cast<ELngMess>(id), 0);
    };
    TFileSystem::InitStringTable(isFirstTimeG);
    // 13-16. Power management, LEDs, sampler, totalizers.
    TDriverLinks::WireEventLog(&AddEvent);
    TDriverLinks::WireMfgSettings([] { return mfgSettingsG.GetDCPwrSply15vCnts(); },
                                  [] { return mfgSettingsG.GetDCPwrSply8vCnts(); });
    TConfigLinks::WireSupplyVoltage([] { return pwrMgmtG.GetPwrSupplyVoltage(); });
    TEventMgr::Sources().boxTemp = [] { return pwrMgmtG.GetIntBoxTemp(); };
    TEventMgr::Sources().sensorPortPower = [](u8 port) { return pwrMgmtG.ReadCurrentSnsrPortPowerLvl(port); };
    if (!pwrMgmtG.Init()) {
        return Q_TRAN(&TSystemFsm::RunState);  // it has raised its assertion
    }
    if (!m_led.Init()) {
        Q_onAssert("'TSystemFsm'", __LINE__);
        return Q_TRAN(&TSystemFsm::RunState);
    }
    // 17. Signals.
    me->subscribe(GEN_SETTINGS_CHANGED_SIG);
    me->subscribe(REBOOT_SIG);
    // 18. "Power On" in the event log.
    eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    return Q_TRAN(&TSystemFsm::RunState);
}

bool TSystemFsm::CfgUnusedExtPortPins() {
    // Start levels, bit n = pin n high: expander 0 high on 5-7, 10, 11, 14;
    // expander 1 low on 5 and 8 only.
    static const u16 kHighPins[2] = {0x4CE0, 0xFEDF};
    for (u32 e = 0; e < 2; ++e) {
        for (u32 pin = 0; pin < TSpiPortExpander::PIN_COUNT; ++pin) {
            // Shifting the mask right by the pin number leaves that pin's level in bit 0: for
            // expander 0, pin 5 gives 1 and pin 8 gives 0.
            if (!spiPExpdr[e].CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(pin), (kHighPins[e] >> pin) & 1u)) {
                Q_onAssert("'TSystemFsm'", __LINE__);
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
    // Publishes when the minute differs from the last one seen instead of counting 60 seconds, so
    // the signal stays aligned with the clock and also follows a clock change. After start-up the
    // first check publishes unless the minute happens to be 0.
    if (now.m_minute != m_lastMinute) {
        TEvt::Publish(MINUTE_SIG);
        m_lastMinute = now.m_minute;
    }
}

// The LED is put out before OnSecond() may light the next one. In the other order a new LED would
// go dark in the same tick and its flash would never be seen.
void TSystemFsm::OnTick() {
    if (TBoardHooks::TakeRebootRequest()) {
        TEvt::Publish(REBOOT_SIG, 0);
    }
    // A lit LED goes out one tick after it was lit.
    for (u32 fn = TLedDriver::LED_ALL_WELL; fn <= TLedDriver::LED_BACKUP_BATT_LOW; ++fn) {
        const auto f = static_cast<TLedDriver::LedFnT>(fn);
        if (m_led.IsOn(f)) {
            if (!m_led.Off(f)) {
                Q_onAssert("'TSystemFsm'", __LINE__);
            }
            // OnSecond() lights one LED at a time, so the search can end at the first lit one.
            break;
        }
    }
    // Ten ticks of 100 ms make one second. The counter is reloaded after OnSecond() has run.
    if (--m_oneSecActivityCounter == 0) {
        OnSecond();
        m_oneSecActivityCounter = kTicksPerSecond;
    }
    // Armed last, so the time spent in this handler adds to the 100 ms and ticks do not pile up
    // behind a slow one.
    m_tickEvt.armX(kTickTicks, 0);
}

void TSystemFsm::OnSecond() {
    HandleRTC();
    // Incrementing before the test puts the first supply check at the tenth second, not at
    // start-up. The LED and file-system counters work alike, with the first flash after three
    // seconds.
    if (++m_pwrReader % kSupplyCheckSecs == 0) {
        pwrMgmtG.MonitorPwrSupply();
    }
    if (++m_ledPacer % kLedFlashSecs == 0) {
        TLedDriver::LedFnT fn;
        // The order sets the priority: a low backup battery hides an alarm, and an alarm hides a
        // program mismatch. CkPgm() also updates the mismatch status bit, and this chain calls it
        // only when neither of the first two applies.
        if (pwrMgmtG.GetBkupBattStatus() != 0) {
            fn = TLedDriver::LED_BACKUP_BATT_LOW;
        } else if (TConfigLinks::AlarmStatus() != 0) {
            fn = TLedDriver::LED_ALARM;
        } else if (CkPgm()) {
            fn = TLedDriver::LED_ALL_WELL;
        } else {
            fn = TLedDriver::LED_PGM_MISMATCH;
        }
        if (!m_led.On(fn)) {
            Q_onAssert("'TSystemFsm'", __LINE__);
        }
    }
    WatchLogging();
    if (++m_fileSysUpdate % kFileSysUpdateSecs == 0) {
        TEvt::Publish(FILESYS_UPDATE_SIG);
    }
}

// Compares the sensors the program expects with those present and stops at the first mismatch.
// Without a program the answer is true, and channels with a source other than 1 to 5 count as
// matching. The result is also mirrored in the status field.
bool TSystemFsm::CkPgm() {
    bool ok = true;
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    for (u8 c = 0; ok && pgm != nullptr && c < kLogChannels; ++c) {
        TPgmSettings::LogChanStruct chan{};
        if (!pgm->GetLogChanSetupInfo(c, chan)) {
            // A channel without setup information ends the scan and keeps the result reached so
            // far.
            break;
        }
        if (chan.source >= kFirstSensorSource && chan.source <= kLastSensorSource) {
            // Sources count ports from 1 but SensorType() counts from 0, so source 3 asks for
            // index 2.
            ok = chan.sensorType == TConfigLinks::SensorType(static_cast<u8>(chan.source - 1));
        } else if (chan.source == kIoModuleSource) {
            // The I/O module must be both enabled in the settings and reported as connected.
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
            // Kicks once more on entry because the bring-up may have used up much of the watchdog
            // period, and the first timed kick is 35 seconds away.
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
            if (!me->m_rebootAcknowledged) {
                me->m_rebootAcknowledged = true;
                IncrementRebootCounter();
            }
            me->m_rebootWaitEvt.armX(kRebootWaitTicks, 0);
            return Q_HANDLED();
        case REBOOT_WAIT_SIG: {
            bool all;
            {
                // Testing and clearing happen under one lock, so an acknowledgement cannot slip in
                // between and be lost. The inner block releases the lock before the timer is armed
                // or the reboot begins.
                std::lock_guard<std::mutex> g(m_rebootLock);
                all = m_rebootFlag >= kActiveObjects;
                if (all) {
                    m_rebootFlag = 0;
                }
            }
            if (!all) {
                // Some objects have not acknowledged yet, so it looks again in 100 ms. There is no
                // upper limit on this wait.
                me->m_rebootWaitEvt.armX(kRebootPollTicks, 0);
                return Q_HANDLED();
            }
            // The tick stops first so that no housekeeping starts during the shutdown. Sync comes
            // before the reboot command so that buffered file data is written out, and the
            // external watchdog is petted just before it to give the shutdown a fresh period.
            me->m_tickEvt.disarm();
            TShell::Sync();
            wdgG.CloseWdgAndReboot(false);
            wdgExtG.Pet();
            TShell::Run("reboot");
            return Q_HANDLED();
        }
        case WATCHDOG_KICK_SIG:
            // The kick passes through this object's event queue, so a handler that never returns
            // also ends the kicks and lets the watchdogs expire.
            me->KickWatchdogs();
            me->m_watchdogEvt.armX(kWatchdogTicks, 0);
            return Q_HANDLED();
        default:
            break;
    }
    // Signals not handled above go to the top state, which ignores them.
    return Q_SUPER(&QP::QHsm::top);
}
