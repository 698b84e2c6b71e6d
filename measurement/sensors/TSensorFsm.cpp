/*
 * Drives the sensor ports as a hierarchical state machine on the QP framework: it identifies the
 * sensor on each assigned port, polls the ports in priority order, serves forced queries and
 * resets sensors that stop answering. The states choose the port and its power, while one
 * table-driven routine, Loop, does the command and reply exchange and ends in a completion or
 * failure handler that picks the next state. Steps follow each other through CYCLE_SIG posted to
 * the front of the object's own queue, and child states report to their parent with published done
 * signals. The active port, retry counts and timers are shared by the states, so each phase sets
 * or disarms what it uses. Requests that come at a bad moment wait in a small queue, which
 * SleepState and RunState empty one entry at a time.
 */
#include "TSensorFsm.h"

#include <cstring>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "QAssert.h"
#include "SensorLinks.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TEvt.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSpiPortExpander.h"
#include "TTimer.h"
#include "TUartDriver.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

constexpr const char* kModule = "'TSensorFsm'";
constexpr u32 kAlarmSensorTimeout = 1;
constexpr u32 kAlarmAfterRound = 9;
// While the supply mode has this value, SleepState starts no round, forced query or
// re-identification.
constexpr u8 kSupplyCritical = 5;
constexpr u8 kMaxTimeouts = 5;      // more: reset or "Sensor Timeout"
constexpr u8 kAlarmTimeouts = 2;    // more: the time-out alarm
// Compared before the count is raised, so failed resets that find 0, 1 or 2 are tolerated and the
// next one, finding 3, removes the sensor.
constexpr u8 kResetsBeforeRemoval = 2;

u32 Payload(QP::QEvt const* e) { return static_cast<TEvt const*>(e)->m_payload; }

// Maps types 4, 5 and 6 to bits 0x01, 0x02 and 0x04. A smaller type would make the shift count
// wrap, so Loop checks the type's range before it calls this.
constexpr u8 TypeBit(u32 t) { return static_cast<u8>(1u << (t - 4)); }
constexpr u8 kPollBoot = TypeBit(SENSOR_VUKO) | TypeBit(SENSOR_DUZ);
// Kir-Van is in the data set but not in the boot set, so its boot commands start no UART polling
// after a send.
constexpr u8 kPollData = TypeBit(SENSOR_KIRVAN) | kPollBoot;

}  // namespace

// What distinguishes the transfer loops of the states.
struct TSensorFsm::TLoopT {
    // Selects which of the driver's two command tables the loop walks, SendBootCmds or
    // SendGetDataCmds.
    enum SendT : u8 { SEND_BOOT, SEND_DATA };
    enum FlagT : u8 {
        F_CMD_STATE = 1,     // the send writes m_cmdState; m_cmdResult is kept
        F_FORCED_TYPE = 2,   // measure type of the forced query
        F_RESTART = 4,       // an error sends the table again from its start
        F_SMART = 8,         // the identification object, not the port's driver
        // The poll handler reads once and does not arm the next poll itself; a DECODE_MORE_BYTES
        // result still arms one.
        F_NO_UART_REARM = 16,
    };
    // CHECK_ROUTINE gives the port up when the program no longer wants it queried, CHECK_FORCED
    // when its driver is gone. With CHECK_NONE a missing driver is a broken invariant and takes
    // the failure path.
    enum CheckT : u8 { CHECK_NONE, CHECK_ROUTINE, CHECK_FORCED };
    static constexpr u32 kPollWaitNone = 0;           // poll later is a broken invariant
    static constexpr u32 kPollWaitDriver = 0xFFFFFFFF;  // the driver's poll wait

    const char* name;
    u8 send;
    u8 flags;
    u8 pollSet;  // detected types 4-6 that poll the UART after a send
    // Ticks between a "poll later" reply and the next send, or one of the two special values
    // above.
    u32 pollWait;
    u8 check;
    u8 failKind;  // failure record kind
    // Runs inside the handling of the event that ended the loop, and its return value becomes the
    // state's own. It may therefore start a transition, or return handled and stay, as
    // AllPortsBootDone does.
    QState (*complete)(TSensorFsm*);
    QState (*fail)(TSensorFsm*);
};

using L = TSensorFsm::TLoopT;

// Loop indexes this table with LoopIdT, so the rows must stay in the order of that enumeration.
// Only the two restarting rows, AllData and MagneticBoot, rewind the whole table after an error;
// the others go on from the driver's own position.
const TSensorFsm::TLoopT TSensorFsm::m_loops[LOOP_COUNT] = {
    // name, send, flags, poll set, poll wait, check, failure kind, completion, failure
    {"AllBoot", L::SEND_BOOT, L::F_CMD_STATE, kPollBoot, 300, L::CHECK_ROUTINE, 0, &AllPortsBootDone,
     &AllPortsBootFailed},
    {"AllData", L::SEND_DATA, L::F_CMD_STATE | L::F_RESTART, kPollData, L::kPollWaitDriver, L::CHECK_ROUTINE, 1,
     &AllPortsDataDone, &AllPortsDataFailed},
    {"OneBoot", L::SEND_BOOT, L::F_FORCED_TYPE, kPollBoot, L::kPollWaitDriver, L::CHECK_FORCED, 0, &OnePortBootDone,
     &OnePortFailed},
    {"OneData", L::SEND_DATA, L::F_FORCED_TYPE, kPollData, L::kPollWaitDriver, L::CHECK_FORCED, 1, &OnePortDataDone,
     &OnePortFailed},
    {"Reset", L::SEND_BOOT, L::F_CMD_STATE, kPollBoot, 300, L::CHECK_NONE, 0, &ResetDone, &ResetFailed},
    {"Kirvan", L::SEND_BOOT, 0, 0, L::kPollWaitNone, L::CHECK_NONE, 0, &KirvanDone, &IdentifyFailed},
    {"Ulvex", L::SEND_BOOT, 0, 0, L::kPollWaitNone, L::CHECK_NONE, 0, &UlvexDone, &IdentifyFailed},
    {"MagneticBoot", L::SEND_BOOT, L::F_RESTART, 0, L::kPollWaitNone, L::CHECK_NONE, 0, &MagneticBootDone,
     &IdentifyFailed},
    {"MagneticData", L::SEND_DATA, 0, 0, L::kPollWaitNone, L::CHECK_NONE, 0, &MagneticDataDone, &IdentifyFailed},
    {"Smart", L::SEND_BOOT, L::F_SMART | L::F_NO_UART_REARM, 0, 300, L::CHECK_NONE, 0, &SmartDone,
     &IdentifyFailed},
    {"Bubbler", L::SEND_BOOT, 0, 0, L::kPollWaitNone, L::CHECK_NONE, 0, &BubblerDone, &IdentifyFailed},
};

// m_forceDelayEvt and m_forceLimitEvt carry the same signal, FORCE_QUERY_DELAY_SIG.
// QueryOnePortState tells them apart by the event's address, so they must remain separate members
// and the limit must not be replaced by a posted copy.
TSensorFsm::TSensorFsm()
    : QP::QActive(Q_STATE_CAST(&TSensorFsm::InitState)),
      m_inhibitUntil(0),
      m_forceQueryState(0),
      m_forceMeasureType(MEASURE_FORCED),
      m_forceHeld(false),
      m_forcedOpen(false),
      m_forced(nullptr),
      m_tickEvt(this, TICK_SIG),
      m_pollWaitEvt(this, SENSOR_POLL_WAIT_SIG),
      m_replyTimeoutEvt(this, SENSOR_REPLY_TIMEOUT_SIG),
      m_uartPollEvt(this, SENSOR_UART_POLL_SIG),
      m_queryTimerEvt(this, SENSOR_QUERY_TIMER_SIG),
      m_forceDelayEvt(this, FORCE_QUERY_DELAY_SIG),
      m_forceLimitEvt(this, FORCE_QUERY_DELAY_SIG),
      m_priorityIdx(0),
      m_lastLoggingTime(0),
      m_elapsedStart(0),
      m_cmdState(0),
      m_walkState(0),
      m_cmdResult(0),
      m_portQueryAttempts(0),
      m_deferQueue{},
      m_deferCount(0),
      m_faulty{},
      m_numPorts(TSensor::kNumPorts),
      m_numPriorities(TSensor::kNumPorts),
      m_runEntered(false),
      m_toParent(false),
      m_keptRainCount(0),
      m_uart(nullptr),
      m_activePort(SENSOR_PORT_1),
      m_retries(0),
      m_retryTxfr(0),
      m_identifyAttempts(0),
      m_resetCmdBlock(1),
      m_pollWaitTime(0),
      m_timeouts{},
      m_resets{},
      m_sensorPriorityList{} {
    for (u32 p = 0; p < TSensor::kNumPorts; ++p) m_sensorPriorityList[p] = SENSOR_NOT_ASSIGNED;
}

// ---- helpers ----

void TSensorFsm::Event(TEventIds::EventIdT id) { eventSinkLinkG->AddEvent(id, 1); }

void TSensorFsm::ExtEvent(TEventIds::EventIdT id) {
    if (eLogG.IsExtEvtLogModeEnabled()) Event(id);
}

// These types stay powered between queries. That decides much elsewhere: their queries skip the
// boot phase, the power is left on when a query ends, and they are the ones that get a power-cycle
// reset after repeated time-outs.
bool TSensorFsm::KeepsPower(SensorTypeT t) { return t == SENSOR_ULVEX || t == SENSOR_PH || t == SENSOR_BUBBLER; }

bool TSensorFsm::Critical() { return sensorSurroundingsLinkG->SupplyMode() == kSupplyCritical; }

// Sets the time stamp that ProcessRawData gets with the readings.
void TSensorFsm::SetQueryTimeNow() { TTimeDate::BuildFromSecsSince2K(m_queryTime, TTimeDate::GetSecondsSince2K()); }

// SleepState passes false so that the round timer keeps running while a forced query is served; a
// reboot passes true.
void TSensorFsm::DisarmAll(bool queryTimerToo) {
    m_tickEvt.disarm();
    m_pollWaitEvt.disarm();
    m_replyTimeoutEvt.Disarm();
    m_uartPollEvt.Disarm();
    if (queryTimerToo) m_queryTimerEvt.disarm();
    m_forceDelayEvt.disarm();
    m_forceLimitEvt.disarm();
}

// The acknowledgement comes last: by then no timer is armed and the object no longer receives
// published signals, so it starts no new bus work after telling the reboot it is ready.
void TSensorFsm::DeInit() {
    DisarmAll(true);
    unsubscribeAll();
    m_rebootAck.Acknowledge();
}

// Keeps the signal and payload by value, because the framework may recycle the event object once
// its handler has returned. Equal requests are not merged; each takes a slot.
void TSensorFsm::Defer(QEvt const* e) {
    if (m_deferCount >= kDeferSlots) {
        // Full: the newest is dropped; a dropped forced query has failed.
        if (e->sig == FORCE_QUERY_SIG) m_forceQueryState = 0;
        return;
    }
    m_deferQueue[m_deferCount++] = TDeferredT{e->sig, Payload(e)};
}

bool TSensorFsm::IsDeferred(QP::QSignal sig) const {
    for (u32 i = 0; i < m_deferCount; ++i) {
        if (m_deferQueue[i].sig == sig) return true;
    }
    return false;
}

// Takes the oldest entry and posts it to the front of the queue, so it is the next event handled.
// One entry goes per call: with a forced query and a round timer waiting, the forced query runs
// first, and SleepState then sees the remaining entry and goes back to RunState for it.
void TSensorFsm::RecallOne() {
    if (m_deferCount == 0) return;
    const TDeferredT d = m_deferQueue[0];
    for (u32 i = 1; i < m_deferCount; ++i) m_deferQueue[i - 1] = m_deferQueue[i];
    --m_deferCount;
    TEvt::PostLIFO(this, d.sig, d.payload);
}

// For a child state that hands its result back. The flag has to be set before the transition's
// exit and entry actions run, since the parent's handler reads it there to tell a return from a
// fresh entry.
QP::QState TSensorFsm::ToParent(QP::QStateHandler parent) {
    m_toParent = true;
    return tran_(parent);
}

// A parent state entered again by its child's return keeps its work.
bool TSensorFsm::ReturningFromChild(QEvt const* e) {
    // The exit leaves the flag set and the entry that follows clears it, so exactly this pair is
    // skipped and the next real entry does its full work.
    if (!m_toParent) return false;
    if (e->sig == QP::Q_ENTRY_SIG) m_toParent = false;
    return true;
}

SensorTypeT TSensorFsm::GetCurrentSensorType() const {
    // The active port can lie past the table: NextPort steps beyond the last port, and
    // GetSensorPort gives the port count when no port has the priority.
    return m_activePort < TSensor::kNumPorts ? TSensor::GetSensorType(m_activePort) : SENSOR_NOT_ASSIGNED;
}

void TSensorFsm::InitElapsedTimer() { m_elapsedStart = sysTimeG.load(); }

u32 TSensorFsm::GetElapsedTimer() const { return sysTimeG.load() - m_elapsedStart; }

// ---- operations of other threads ----

u8 TSensorFsm::ForceQuery(SensorPortT port, MeasureTypeT type) { return Forced().StartForced(port, type, false); }

// A held query gets no overall time limit, and the pH driver's calibration state is left as it is
// at both ends of the query. ForceQuery passes false, so a calibration asked for that way is
// limited and runs as a single pass.
u8 TSensorFsm::ForceCalibration(SensorPortT port) { return Forced().StartForced(port, MEASURE_CALIBRATION, true); }

// Runs on the caller's thread and returns 1 once the request is accepted, not when it is finished.
// The outcome shows later in m_forceQueryState: 2 while the query is pending or running, then 1
// for success or 0 for failure. It refuses while a port is being identified or another forced
// query is open.
u8 TSensorFsm::StartForced(SensorPortT port, MeasureTypeT type, bool held) {
    // Remote commands reach this: a bad port or kind is refused, not asserted.
    if (port >= m_numPorts || (type != MEASURE_FORCED && type != MEASURE_CALIBRATION)) return 0;
    if (TSensor::GetSensorType(port) == SENSOR_BUBBLER) {
        TSensor* d = TSensor::GetSensorDriver(port);
        if (d == &m_bubblerDrv[port]) m_bubblerDrv[port].SetForceQueryComplete(2);
    }
    if (IsIdentifying()) return 0;
    // One test and set: of two callers at once only one starts a query.
    u32 state = m_forceQueryState.load();
    // Example: two callers both read 1; the first swaps 1 for 2, the second finds 2 where it
    // expected 1 and returns 0.
    if (state == 2 || !m_forceQueryState.compare_exchange_strong(state, 2)) return 0;
    // Type and held flag are written after the state has been won, so a refused caller cannot
    // alter a running query, and before the signal is published, so the state machine finds them
    // in place when it handles it.
    m_forceMeasureType = type;
    m_forceHeld = held;
    TEvt::Publish(FORCE_QUERY_SIG, port);
    return 1;
}

// The start-up port table reads as identifying, so forced queries are refused until InitState has
// reset it.
bool TSensorFsm::IsIdentifying() const {
    for (u32 p = 0; p < m_numPorts; ++p) {
        if (TSensor::GetSensorType(static_cast<SensorPortT>(p)) == SENSOR_IDENTIFYING) return true;
    }
    return false;
}

// Stores the absolute end time. It holds back the routine rounds; the forced query path does not
// look at it.
void TSensorFsm::Inhibit(u16 seconds) { m_inhibitUntil = TTimeDate::GetSecondsSince2K() + seconds; }

// The end second itself still counts: Inhibit(60) at second 1000 stores 1060, so this returns 1 up
// to 1060 and 0 from 1061, when it also clears the mark. Zero stands for no inhibit.
u8 TSensorFsm::UpdateInhibit() {
    const u32 until = m_inhibitUntil.load();
    if (until == 0) return 0;
    if (until >= TTimeDate::GetSecondsSince2K()) return 1;
    m_inhibitUntil = 0;
    return 0;
}

// A port is queried because a log channel uses it, and the first such channel gives the interval.
// Channel sources are port index plus one, so index 1 matches source 2. Source 255 ends the list,
// so channels after a gap are not looked at. A result of 0 means the port needs no query.
u8 TSensorFsm::GetSensorPortQueryIntvl(SensorPortT port) {
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    if (pgm == nullptr) return 0;
    for (u8 c = 0; c < TDataLog::kChannels; ++c) {
        TPgmSettings::LogChanStruct chan;
        if (!pgm->GetLogChanSetupInfo(c, chan) || chan.source == 255) return 0;
        if (chan.source == static_cast<u32>(port) + 1) return dataLogG.GetLogActiveIntvl(chan);
    }
    return 0;
}

// SENSOR_PORT_NONE asks about all ports of the model, and one match is enough. A result of 1 means
// a driver was bound when it was checked, which QueryAllPortsState relies on when it uses the
// driver without a test of its own.
u8 TSensorFsm::IsSensorQueryRequired(SensorPortT port) {
    for (u32 p = 0; p < m_numPorts; ++p) {
        const SensorPortT sp = static_cast<SensorPortT>(p);
        if (port != SENSOR_PORT_NONE && port != sp) continue;
        TSensor* d = TSensor::GetSensorDriver(sp);
        if (d != nullptr && d->IsInhibited() == 0 && GetSensorPortQueryIntvl(sp) != 0) return 1;
    }
    return 0;
}

// Returns 0 when the current state is in the table and 1 when it is not; in the second case the
// caller's buffer is left untouched. A null name or zero size is accepted.
u32 TSensorFsm::GetActiveSensorFsmState(char* name, u32 size) {
    static const struct {
        QP::QStateHandler state;
        const char* name;
    } kNames[] = {
        {Q_STATE_CAST(&InitState), "InitState"},
        {Q_STATE_CAST(&RunState), "RunState"},
        {Q_STATE_CAST(&IdentifySensorState), "IdentifySensorState"},
        {Q_STATE_CAST(&IdentifyKirvanState), "IdentifyKirvanState"},
        {Q_STATE_CAST(&IdentifySmartSensorState), "IdentifySmartSensor"},
        {Q_STATE_CAST(&IdentifyUlvexState), "IdentifyUlvexState"},
        {Q_STATE_CAST(&IdentifyMagneticState), "IdentifyMagneticState"},
        {Q_STATE_CAST(&IdentifyMagneticBootState), "IdentifyMagneticBoot"},
        {Q_STATE_CAST(&IdentifyMagneticGetDataState), "IdentifyMagneticGetData"},
        {Q_STATE_CAST(&IdentifyBubblerState), "IdentifyBubblerState"},
        {Q_STATE_CAST(&QueryAllPortsState), "QueryAllPortsState"},
        {Q_STATE_CAST(&QueryAllPortsBootState), "QueryAllPortsBootState"},
        {Q_STATE_CAST(&QueryAllPortsGetDataState), "QueryAllPortsGetData"},
        {Q_STATE_CAST(&QueryOnePortState), "QueryOnePortState"},
        {Q_STATE_CAST(&QueryOnePortBootState), "QueryOnePortBoot"},
        {Q_STATE_CAST(&QueryOnePortGetDataState), "QueryOnePortGetData"},
        {Q_STATE_CAST(&ProcessAllDataState), "ProcessAllDataState"},
        {Q_STATE_CAST(&SleepState), "SleepState"},
    };
    const QP::QStateHandler now = state();
    for (const auto& n : kNames) {
        if (n.state != now) continue;
        if (name != nullptr && size != 0) {
            // strncpy writes no terminator when the name fills the buffer, so the last byte is set
            // separately; longer names are cut to size - 1 characters.
            std::strncpy(name, n.name, size - 1);
            name[size - 1] = '\0';
        }
        return 0;
    }
    return 1;  // the reset state has no name
}

u8 TSensorFsm::GetLastSensorInfo(SensorPortT port, void* buffer, u16 size) {
    if (port >= TSensor::kNumPorts) return 0;
    TSensor* d = TSensor::GetSensorDriver(port);
    return d != nullptr ? d->GetLastSensorInfo(buffer, size) : 0;
}

u8 TSensorFsm::IsSensorPortDetected(SensorPortT port) const {
    return port < TSensor::kNumPorts && TSensor::GetSensorDriver(port) != nullptr ? 1 : 0;
}

// Answers from the transfer id of the driver that has the bus now.
u8 TSensorFsm::IgnoreResponseForCurrTxrCommand() {
    TSensor* d = m_activePort < TSensor::kNumPorts ? TSensor::GetSensorDriver(m_activePort) : nullptr;
    // During smart-sensor identification no driver is bound to the port yet, so the shared
    // identification object is asked instead.
    if (d == nullptr) d = &m_smartSensor;
    const u8 id = d->GetCommandTransferID();
    return id == 1 || id == 3 || id == 4 ? 1 : 0;
}

// True from a port's third failure on, as the count must exceed 2. A successful query sets the
// port's count back to 0.
u8 TSensorFsm::EnableSnsrTimoutAlarm() const {
    for (u32 p = 0; p < m_numPorts; ++p) {
        if (m_timeouts[p] > kAlarmTimeouts) return 1;
    }
    return 0;
}

// Logs the logger's own values, supply voltage and rain, which use no sensor port. It looks at the
// first two log channels and stops at the first unused one.
void TSensorFsm::StoreLoggerMeasurements() {
    const u32 t = TTimeDate::GetSecondsSince2K();
    TTimeDate::BuildFromSecsSince2K(m_queryTime, t);
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    if (pgm == nullptr) return;
    const u32 minute = (t / 60) % 60;
    for (u8 c = 0; c < 2; ++c) {
        TPgmSettings::LogChanStruct chan;
        if (!pgm->GetLogChanSetupInfo(c, chan) || chan.source == 255) return;
        // Source 0 is the logger itself; ports start at source 1.
        if (chan.source != 0 || chan.sensorType != SENSOR_LOGGER) continue;
        const u8 i = dataLogG.GetLogActiveIntvl(chan);
        // Logs at the full hour and at minutes divisible by the interval: 15 gives minutes 0, 15,
        // 30 and 45. The zero interval has to be tested first, as it would otherwise be a division
        // by zero.
        if (i == 0 || (minute != 0 && minute % i != 0)) continue;
        const LogChanT lc = static_cast<LogChanT>(c);
        if (chan.param == 0) {
            dataLogG.Write(t, lc, supplyVoltageLinkG->SupplyVoltage());
        } else if (chan.param == 1) {
            const u32 n = sensorSurroundingsLinkG->GetRainCounter();
            // The counter runs on, so each interval gets the difference from the last kept value:
            // 7 before and 12 now log 5 counts. The kept value starts at 0, so the first interval
            // takes the counter as it stands.
            const u32 d = n - m_keptRainCount;
            m_keptRainCount = n;
            dataLogG.Write(t, lc, sensorSurroundingsLinkG->ConvertCountsToRain(d));
            sensorSurroundingsLinkG->AddToRateHistory(t, d);
        }
    }
}

// Compares the program with the local copy but does not update the copy, so the change is reported
// again until UpdateSensorPortLocalCopy is called. A port whose assignment changed loses its fault
// mark and may be identified again.
u8 TSensorFsm::IsSensorAssignmentChanged() {
    u8 changed = 0;
    for (u32 p = 0; p < m_numPorts; ++p) {
        const SensorPortT sp = static_cast<SensorPortT>(p);
        if (TSensor::GetSensorPortAssignment(sp) != m_sensorPriorityList[p]) {
            m_faulty[p] = 0;
            changed = 1;
        }
    }
    return changed;
}

// m_sensorPriorityList holds the assigned sensor type of each port, indexed by port and not by
// priority. The whole table is copied, including ports the model does not use.
void TSensorFsm::UpdateSensorPortLocalCopy() {
    for (u32 p = 0; p < TSensor::kNumPorts; ++p) {
        m_sensorPriorityList[p] = TSensor::GetSensorPortAssignment(static_cast<SensorPortT>(p));
    }
}

SensorTypeT TSensorFsm::GetSensorPortLocalCopy(SensorPortT port) {
    if (port >= m_numPorts) {
        Q_FAIL(kModule);
        return SENSOR_NOT_ASSIGNED;
    }
    return m_sensorPriorityList[port];
}

// The identification walk passes a marked port over until the mark is cleared, which a changed
// assignment also does.
void TSensorFsm::SetFaultySensor(SensorPortT port, char faulty) {
    if (port >= m_numPorts) {
        Q_FAIL(kModule);
        return;
    }
    m_faulty[port] = faulty != 0 ? 1 : 0;
}

u8 TSensorFsm::IsFaultySensor(SensorPortT port) {
    if (port >= m_numPorts) {
        Q_FAIL(kModule);
        return 0;
    }
    return m_faulty[port];
}

void TSensorFsm::RefreshSnsrAlarmAndEvtLog(SensorPortT port) {
    if (port >= m_numPorts) {
        Q_FAIL(kModule);
        return;
    }
    // The count stops at 255; wrapping to 0 would make a dead sensor look healthy to the alarm and
    // the reset check.
    if (m_timeouts[port] < 0xFF) ++m_timeouts[port];
    alarmRefreshLinkG->RefreshAlarms(kAlarmSensorTimeout);
}

// Returns 1, with m_activePort set, when a port needs ResetSensorState. It deals with one port per
// call and the next pass through SleepState finds the next. With the limit of 5 a port is picked
// at its sixth failure without a success between.
u8 TSensorFsm::RemoveOrResetTimedOutSensor() {
    for (u32 p = 0; p < m_numPorts; ++p) {
        if (m_timeouts[p] <= kMaxTimeouts) continue;
        const SensorPortT sp = static_cast<SensorPortT>(p);
        // Sensors that do not keep power are switched off and on around each query anyway, so for
        // them the time-out is logged and counting starts again.
        if (!KeepsPower(TSensor::GetSensorType(sp))) {
            Event(TEventIds::EVT_SENSOR_TIMEOUT);
            m_timeouts[p] = 0;
            return 0;
        }
        m_activePort = sp;
        return 1;
    }
    return 0;
}

// Fills the shared failure record from the active port and hands it on.
void TSensorFsm::FailureRecord(u32 kind, TSensor* driver) {
    TSensor::TSnsrFailureInfo& f = TSensor::m_snsrFailureInfo;
    f.sensorType = GetCurrentSensorType();
    f.port = m_activePort;
    // The upper half of m_cmdState is the transfer index: 0x00030002 records command 3. The
    // routine loops and the reset write that value, so the record is made for routine queries.
    f.command = (m_cmdState >> 16) & 0xFFFF;
    // This is the retry limit of the driver's current command, not the number of retries made.
    f.retries = driver != nullptr ? driver->GetCmdRetries() : 0;
    f.kind = kind;
    f.rxCount = m_uart != nullptr ? m_uart->GetReceivedPacketSize() : 0;
    TSensor::UpdateSnsrDebugInfo(&f);
}

// ---- the transfer loop ----

TSensor* TSensorFsm::LoopDriver(const TLoopT& loop) {
    // The identification object is not bound in the port table, so a lookup by port would not find
    // it.
    if ((loop.flags & TLoopT::F_SMART) != 0) return &m_smartSensor;
    return m_activePort < TSensor::kNumPorts ? TSensor::GetSensorDriver(m_activePort) : nullptr;
}

// The forced and identification loops write their position to m_walkState and so leave the routine
// loops' m_cmdState alone.
u32& TSensorFsm::WalkState(const TLoopT& loop) {
    return (loop.flags & TLoopT::F_CMD_STATE) != 0 ? m_cmdState : m_walkState;
}

// Prepares a walk from the table's first command: m_resetCmdBlock makes the first send rewind the
// driver, and the posted CYCLE_SIG triggers that send. The timers are stopped first, so that
// nothing left from the transfer before can end the new one.
void TSensorFsm::StartLoop() {
    m_replyTimeoutEvt.Disarm();
    m_uartPollEvt.Disarm();
    m_retries = 0;
    m_retryTxfr = 0;
    m_resetCmdBlock = 1;
    TEvt::PostLIFO(this, CYCLE_SIG);
}

QP::QState TSensorFsm::Finish(const TLoopT& loop, bool completed) {
    return completed ? loop.complete(this) : loop.fail(this);
}

// One step of a command walk: send, wait for a frame or the time-out, decode, then send again,
// retry, wait or finish. Returns true when it has dealt with the event, and ret is then the
// state's return value. On false ret is not set and the calling state must handle the event or
// pass it to its parent.
bool TSensorFsm::Loop(LoopIdT id, QEvt const* e, QState& ret) {
    const TLoopT& loop = m_loops[id];
    const QP::QSignal sig = e->sig;
    if (sig == QP::Q_ENTRY_SIG) {
        StartLoop();
        return false;  // the state adds its own entry actions
    }
    if (sig == QP::Q_EXIT_SIG) {
        m_replyTimeoutEvt.Disarm();
        m_uartPollEvt.Disarm();
        return false;
    }
    // Signals below Q_USER_SIG are the framework's own and may come at any time to ask for the
    // parent state, so they must not reach the checks below, which can end the loop.
    if (sig < QP::Q_USER_SIG) return false;
    // A forced query asked for meanwhile is not the loop's: its state keeps
    // it for later (a check below would end the loop on it and lose it).
    if (sig == FORCE_QUERY_SIG) return false;
    if ((loop.flags & TLoopT::F_CMD_STATE) != 0) m_cmdResult = 0;
    TSensor* d = LoopDriver(loop);
    if (loop.check == TLoopT::CHECK_ROUTINE) {
        // Tested on each event because the program, the inhibit or the driver may change while a
        // command is out. Payload 0 makes the parent switch the port off and go on to the next
        // one, without counting a failure.
        if (IsSensorQueryRequired(m_activePort) == 0 || d == nullptr) {
            if (d == nullptr && IsSensorQueryRequired(m_activePort) != 0) Q_FAIL(kModule);
            TEvt::Publish(ALL_PORTS_QUERY_DONE_SIG, 0);
            ret = ToParent(Q_STATE_CAST(&QueryAllPortsState));
            return true;
        }
    } else if (loop.check == TLoopT::CHECK_FORCED) {
        if (d == nullptr) {
            // Payload 0 ends the forced query as failed, so its caller is not left waiting on
            // state 2.
            TEvt::Publish(PORT_QUERY_DONE_SIG, 0);
            ret = ToParent(Q_STATE_CAST(&QueryOnePortState));
            return true;
        }
    }
    if (d == nullptr) {
        Q_FAIL(kModule);
        ret = Finish(loop, false);
        return true;
    }
    const MeasureTypeT m = (loop.flags & TLoopT::F_FORCED_TYPE) != 0 ? m_forceMeasureType : MEASURE_ROUTINE;
    switch (sig) {
        case CYCLE_SIG:
        case SENSOR_POLL_WAIT_SIG: {
            // A row without a poll wait does not expect this signal, so one left over from another
            // state must not send a command.
            if (sig == SENSOR_POLL_WAIT_SIG && loop.pollWait == TLoopT::kPollWaitNone) break;
            u32* state = &WalkState(loop);
            const u8 sent = loop.send == TLoopT::SEND_BOOT ? d->SendBootCmds(static_cast<char>(m_resetCmdBlock), state, m)
                                                           : d->SendGetDataCmds(static_cast<char>(m_resetCmdBlock), state, m);
            // Nothing left to send means that the last reply was accepted, so the walk is
            // complete.
            if (sent == 0) {
                ret = Finish(loop, true);
                return true;
            }
            m_resetCmdBlock = 0;
            ExtEvent(TEventIds::EVT_SENSOR_CURR_CMD);
            // A driver that gives no time-out still gets one tick, so a silent sensor cannot hold
            // the loop.
            m_replyTimeoutEvt.Arm(d->GetCmdTimeout() != 0 ? d->GetCmdTimeout() : 1);
            const SensorTypeT t = GetCurrentSensorType();
            // The range is tested before TypeBit, which needs a type of at least 4. During
            // identification the port's type is still identifying, so no poll is armed here.
            if (t >= SENSOR_KIRVAN && t <= SENSOR_DUZ && (loop.pollSet & TypeBit(t)) != 0) m_uartPollEvt.Arm(1);
            ret = QP::Q_RET_HANDLED;
            return true;
        }
        case SENSOR_FRAME_SIG:
        case SENSOR_REPLY_TIMEOUT_SIG: {
            if (sig == SENSOR_REPLY_TIMEOUT_SIG && !m_replyTimeoutEvt.Take()) {
                ret = QP::Q_RET_HANDLED;  // the wait of a reply already read
                return true;
            }
            m_uartPollEvt.Disarm();
            // A time-out takes the same path as a frame: whatever has arrived is offered to the
            // driver, so a full reply still counts if no frame signal announced it.
            const u16 n = m_uart != nullptr ? m_uart->GetReceivedPacketSize() : 0;
            u8 r = d->DecodeResponse(n, m);
            // A sensor that is still busy is read on, but only until the
            // command's reply time-out: one that stays busy (or keeps
            // talking while it should go quiet) must not hold the bus.
            if (r == TSensor::DECODE_MORE_BYTES && sig == SENSOR_REPLY_TIMEOUT_SIG) r = TSensor::DECODE_ERROR;
            if (r != TSensor::DECODE_MORE_BYTES) m_replyTimeoutEvt.Disarm();
            if ((loop.flags & TLoopT::F_CMD_STATE) != 0) m_cmdResult = r;
            // Bits 16 and up hold the transfer index, so 0x00020001 is transfer 2, message 1.
            const u16 txfr = static_cast<u16>(WalkState(loop) >> 16);
            switch (r) {
                case TSensor::DECODE_MORE_BYTES:
                    // The reply time-out keeps running here, so repeated polls cannot stretch the
                    // wait.
                    m_uartPollEvt.Arm(1);
                    break;
                case TSensor::DECODE_DONE:
                    // Retries count per transfer: after a restart the
                    // transfers before the failed one are done again, and
                    // only a step past it ends the count (else a transfer
                    // that always fails would restart the table for ever).
                    if ((loop.flags & TLoopT::F_RESTART) == 0 || txfr > m_retryTxfr) m_retries = 0;
                    TEvt::PostLIFO(this, CYCLE_SIG);
                    break;
                case TSensor::DECODE_ERROR:
                    // Example for a restarting row with a limit of 3: transfer 2 fails, so
                    // m_retryTxfr is 2 and the count 1. After the restart transfers 0 and 1
                    // succeed but are not past 2, so the count stays; three more failures of
                    // transfer 2 bring it to 4 and the loop fails. Had transfer 3 been reached and
                    // answered, the count would have gone back to 0.
                    if (m_retries == 0 || txfr > m_retryTxfr) {
                        m_retries = 0;  // a later transfer: the earlier one got through
                        m_retryTxfr = txfr;
                    }
                    ++m_retries;
                    // The limit counts repeats, not tries: with 3 a command goes out four times
                    // before the loop fails.
                    if (m_retries > d->GetCmdRetries()) {
                        ret = Finish(loop, false);
                        return true;
                    }
                    // Without this flag the table is not rewound, and the next send leaves the
                    // driver to go on from its own position.
                    if ((loop.flags & TLoopT::F_RESTART) != 0) m_resetCmdBlock = 1;
                    TEvt::PostLIFO(this, CYCLE_SIG);
                    break;
                case TSensor::DECODE_POLL_LATER: {
                    m_pollWaitTime = d->GetCmdPollWaitTime();
                    if (loop.pollWait == TLoopT::kPollWaitNone) {
                        Q_FAIL(kModule);
                        ret = Finish(loop, false);
                        return true;
                    }
                    // A fixed wait in the row overrides the driver's: AllBoot waits 300 ticks
                    // whatever the sensor asked for.
                    const u32 w = loop.pollWait == TLoopT::kPollWaitDriver ? m_pollWaitTime : loop.pollWait;
                    // QP asserts when a running time event is armed or when zero ticks are given,
                    // hence the disarm and the minimum of 1.
                    m_pollWaitEvt.disarm();
                    m_pollWaitEvt.armX(w != 0 ? w : 1);
                    // A forced query's time limit leaves out the waits its
                    // sensor asks for (an RT5100 measures for tens of
                    // seconds); the driver's poll budget bounds them.
                    const u32 left = m_forceLimitEvt.ctr();
                    // With 500 ticks left and a wait of 300 the limit becomes 800. A count of 0
                    // means that no limit is running, as in routine rounds and held queries, and
                    // none may be started here.
                    if (left != 0) m_forceLimitEvt.rearm(left + (w != 0 ? w : 1));
                    ExtEvent(TEventIds::EVT_SENSOR_POLL_TIME);
                    break;
                }
                case TSensor::DECODE_KEEP_WAITING:
                    // Starts the full time-out again without sending and without counting a retry;
                    // the command already sent is still being answered.
                    m_replyTimeoutEvt.Arm(d->GetCmdTimeout() != 0 ? d->GetCmdTimeout() : 1);
                    break;
                default:
                    Q_FAIL(kModule);
                    ret = Finish(loop, false);
                    return true;
            }
            ret = QP::Q_RET_HANDLED;
            return true;
        }
        case SENSOR_UART_POLL_SIG:
            // A poll of a transfer already ended would read away the next
            // reply's bytes or its count.
            if (!m_uartPollEvt.Take()) {
                ret = QP::Q_RET_HANDLED;
                return true;
            }
            if (m_uart != nullptr) m_uart->ReadSerialDataFromSensor();
            // Polling repeats each tick until a frame or the time-out is handled, which disarms
            // it.
            if ((loop.flags & TLoopT::F_NO_UART_REARM) == 0) m_uartPollEvt.Arm(1);
            ret = QP::Q_RET_HANDLED;
            return true;
        default:
            break;
    }
    return false;
}

// ---- completions and failures ----

QP::QState TSensorFsm::AllPortsBootDone(TSensorFsm* me) {
    // No transition yet: the boot state stays active for the pause, and its TICK_SIG then moves on
    // to the get-data state.
    me->m_timeouts[me->m_activePort] = 0;
    me->m_tickEvt.armX(kPauseTicks);
    return QP::Q_RET_HANDLED;
}

// The first failure of a port in a round asks the parent, with payload 1, to try the same port
// again after a pause. The second counts as a time-out, is recorded, and lets the round go on with
// payload 0. The parent clears the attempt count when it moves to the next port.
QP::QState TSensorFsm::AllPortsBootFailed(TSensorFsm* me) {
    const u8 a = me->m_portQueryAttempts;
    me->m_portQueryAttempts = static_cast<u8>(a + 1);
    if (a == 0) {
        TEvt::Publish(ALL_PORTS_QUERY_DONE_SIG, 1);
        Event(TEventIds::EVT_SENSOR_BOOT_RETRY);
    } else {
        me->FailureRecord(0, TSensor::GetSensorDriver(me->m_activePort));
        me->RefreshSnsrAlarmAndEvtLog(me->m_activePort);
        TEvt::Publish(ALL_PORTS_QUERY_DONE_SIG, 0);
    }
    return me->ToParent(Q_STATE_CAST(&QueryAllPortsState));
}

QP::QState TSensorFsm::AllPortsDataDone(TSensorFsm* me) {
    me->m_timeouts[me->m_activePort] = 0;
    TEvt::Publish(ALL_PORTS_QUERY_DONE_SIG, 0);
    return me->ToParent(Q_STATE_CAST(&QueryAllPortsState));
}

// Unlike a failed boot, this gives the port no second attempt in the round; the loop has already
// used up the command retries.
QP::QState TSensorFsm::AllPortsDataFailed(TSensorFsm* me) {
    me->FailureRecord(1, TSensor::GetSensorDriver(me->m_activePort));
    me->RefreshSnsrAlarmAndEvtLog(me->m_activePort);
    ExtEvent(TEventIds::EVT_SENSOR_DATA_ERROR);
    TEvt::Publish(ALL_PORTS_QUERY_DONE_SIG, 0);
    return me->ToParent(Q_STATE_CAST(&QueryAllPortsState));
}

QP::QState TSensorFsm::OnePortBootDone(TSensorFsm* me) {
    me->m_timeouts[me->m_activePort] = 0;
    return me->tran_(Q_STATE_CAST(&QueryOnePortGetDataState));
}

// The done signal is published before the transition but handled after it, when QueryOnePortState
// is the active state and can close the query.
QP::QState TSensorFsm::OnePortFailed(TSensorFsm* me) {
    me->RefreshSnsrAlarmAndEvtLog(me->m_activePort);
    if (TSensor::GetSensorType(me->m_activePort) == SENSOR_BUBBLER &&
        TSensor::GetSensorDriver(me->m_activePort) == &me->m_bubblerDrv[me->m_activePort]) {
        me->m_bubblerDrv[me->m_activePort].SetForceQueryStatus(0);
    }
    TEvt::Publish(PORT_QUERY_DONE_SIG, 0);
    return me->ToParent(Q_STATE_CAST(&QueryOnePortState));
}

QP::QState TSensorFsm::OnePortDataDone(TSensorFsm* me) {
    const SensorPortT p = me->m_activePort;
    me->m_timeouts[p] = 0;
    TSensor* d = TSensor::GetSensorDriver(p);
    // Forced readings are processed at once, with the forced measure type; routine readings wait
    // for ProcessAllDataState. The log flag is 0 in both.
    if (d != nullptr) d->ProcessRawData(me->m_forceMeasureType, me->m_queryTime, 0);
    if (TSensor::GetSensorType(p) == SENSOR_BUBBLER && d == &me->m_bubblerDrv[p]) {
        me->m_bubblerDrv[p].SetForceQueryStatus(1);
    }
    TEvt::Publish(PORT_QUERY_DONE_SIG, 1);
    return me->ToParent(Q_STATE_CAST(&QueryOnePortState));
}

QP::QState TSensorFsm::ResetDone(TSensorFsm* me) {
    me->m_timeouts[me->m_activePort] = 0;
    me->m_resets[me->m_activePort] = 0;
    Event(TEventIds::EVT_SENSOR_RESET_SUCCESS);
    return me->tran_(Q_STATE_CAST(&SleepState));
}

// Each failed reset clears the time-out count, so the port needs six more failures before the next
// reset. Failures that find m_resets at 0, 1 and 2 raise it; the fourth finds 3, switches the
// sensor off, unbinds its driver and marks the port faulty, which keeps it out of identification
// until its assignment changes.
QP::QState TSensorFsm::ResetFailed(TSensorFsm* me) {
    const SensorPortT p = me->m_activePort;
    Event(TEventIds::EVT_SENSOR_TIMEOUT);
    if (me->m_resets[p] <= kResetsBeforeRemoval) {
        me->m_timeouts[p] = 0;
        ++me->m_resets[p];
    } else {
        Event(TEventIds::EVT_SENSOR_RESET_FAIL);
        TSensor::TurnOffSensor(p, 1);
        ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
        TSensor::SetSensorType(p, SENSOR_NOT_DETECTED);
        TSensor::SetSensorDriver(p, nullptr, 0);
        me->m_faulty[p] = 1;
        Event(TEventIds::EVT_SENSOR_REMOVED);
        me->m_timeouts[p] = 0;
        me->m_resets[p] = 0;
    }
    return me->tran_(Q_STATE_CAST(&SleepState));
}

// Carries no verdict: IdentifySensorState looks at the port's type, and one still reading
// identifying means the attempt failed.
QP::QState TSensorFsm::IdentifyEnd() {
    TEvt::Publish(SENSOR_IDENTIFIED_SIG, m_activePort);
    return ToParent(Q_STATE_CAST(&IdentifySensorState));
}

// The type is left at identifying on purpose, as that is what makes the walk try the port a second
// time.
QP::QState TSensorFsm::IdentifyFailed(TSensorFsm* me) {
    TSensor::TurnOffSensor(me->m_activePort, 1);
    ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
    return me->IdentifyEnd();
}

QP::QState TSensorFsm::KirvanDone(TSensorFsm* me) {
    // The type must be set before the transition: the state's exit action switches the sensor off
    // when it finds this type.
    TSensor::SetSensorType(me->m_activePort, SENSOR_KIRVAN);
    Event(TEventIds::EVT_SENSOR_DETECT);
    return me->IdentifyEnd();
}

QP::QState TSensorFsm::UlvexDone(TSensorFsm* me) {
    TSensor::SetSensorType(me->m_activePort, SENSOR_ULVEX);
    Event(TEventIds::EVT_SENSOR_DETECT);
    return me->IdentifyEnd();
}

QP::QState TSensorFsm::MagneticBootDone(TSensorFsm* me) {
    return me->tran_(Q_STATE_CAST(&IdentifyMagneticGetDataState));
}

// The driver's own type tells which magnetic sensor answered, and it must match the assignment. A
// Vuko found on a port assigned to Duz gives not detected, which the walk takes as a result, so it
// goes to the next port without a second attempt.
QP::QState TSensorFsm::MagneticDataDone(TSensorFsm* me) {
    const SensorPortT p = me->m_activePort;
    TSensor* d = TSensor::GetSensorDriver(p);
    const SensorTypeT a = TSensor::GetSensorPortAssignment(p);
    const SensorTypeT t = d != nullptr ? d->GetSensorType() : SENSOR_NOT_DETECTED;
    SensorTypeT now;
    if (t == SENSOR_VUKO) {
        now = a == SENSOR_VUKO ? SENSOR_VUKO : SENSOR_NOT_DETECTED;
    } else {
        now = a == SENSOR_DUZ ? SENSOR_DUZ : SENSOR_NOT_DETECTED;
    }
    TSensor::SetSensorType(p, now);
    if (now != SENSOR_NOT_DETECTED) Event(TEventIds::EVT_SENSOR_DETECT);
    TEvt::Publish(SENSOR_IDENTIFIED_SIG, p);
    // The get-data state's return ends the magnetic state too.
    return me->tran_(Q_STATE_CAST(&IdentifySensorState));
}

// The identification object has read the device id; now the port's real driver is bound if the id
// fits the assignment. With no match the type stays identifying, so the walk tries once more and
// then marks the port faulty.
QP::QState TSensorFsm::SmartDone(TSensorFsm* me) {
    const SensorPortT p = me->m_activePort;
    const u16 id = me->m_smartSensor.GetDeviceId();
    const SensorTypeT a = TSensor::GetSensorPortAssignment(p);
    if ((id == 52 || id == 17) && a == SENSOR_PH) {
        TSensor::SetSensorType(p, SENSOR_PH);
        TSensor::SetSensorDriver(p, &me->m_phDrv[p], id == 17 ? 17 : 52);
        Event(TEventIds::EVT_SENSOR_DETECT);
    } else if (id == 128 && a == SENSOR_PIREL) {
        TSensor::SetSensorType(p, SENSOR_PIREL);
        TSensor::SetSensorDriver(p, &me->m_pirelDrv[p], 128);
        Event(TEventIds::EVT_SENSOR_DETECT);
    }
    return me->IdentifyEnd();
}

QP::QState TSensorFsm::BubblerDone(TSensorFsm* me) {
    const SensorPortT p = me->m_activePort;
    if (TBubbler::getdeviceID() == 135) {
        TSensor::SetSensorType(p, SENSOR_BUBBLER);
        TSensor::SetSensorDriver(p, &me->m_bubblerDrv[p], 135);
        // Follows the binding, so the port's type and driver are in place when the parameters are
        // updated.
        TBubbler::UpdateBubbleParameter(p);
        Event(TEventIds::EVT_SENSOR_DETECT);
    } else {
        TSensor::TurnOffSensor(p, 1);
        ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
    }
    return me->IdentifyEnd();
}

// ---- states ----

QP::QState TSensorFsm::InitState(TSensorFsm* const me, QEvt const* const) {
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(8), 0)) Q_FAIL(kModule);
    // Model type 1 has four ports and the other models two. The static tables keep four entries
    // for each model, so loops over real ports must use m_numPorts.
    const u32 n = mfgSettingsG.GetModelType() == 1 ? 4 : 2;
    me->m_numPorts = n;
    me->m_numPriorities = n;
    me->SetQueryTimeNow();
    static const QP::QSignal kSignals[] = {CYCLE_SIG,
                                           SENSOR_FRAME_SIG,
                                           SENSOR_UART_POLL_SIG,
                                           TICK_SIG,
                                           PGM_CHANGED_SIG,
                                           REBOOT_SIG,
                                           FORCE_QUERY_SIG,
                                           SENSOR_QUERY_TIMER_SIG,
                                           ALL_PORTS_QUERY_DONE_SIG,
                                           PORT_QUERY_DONE_SIG,
                                           SENSOR_IDENTIFIED_SIG,
                                           SENSOR_CONFIG_CHANGED_SIG,
                                           SENSOR_POLL_WAIT_SIG,
                                           SENSOR_REPLY_TIMEOUT_SIG,
                                           FORCE_QUERY_DELAY_SIG,
                                           IDENTIFY_PORT_SIG};
    for (QP::QSignal s : kSignals) me->subscribe(s);
    // Subscribed first: a forced query accepted once the ports leave
    // "identifying" reaches the object.
    TSensor::ResetPortTable(SENSOR_NOT_ASSIGNED);
    // Later checks for a changed assignment compare with this copy, so it has to match the program
    // before the first one.
    me->UpdateSensorPortLocalCopy();
    // A start with a critical supply goes to sleep first; identification is then done when
    // RunState is entered for the first time.
    if (me->Critical()) return Q_TRAN(&TSensorFsm::SleepState);
    return Q_TRAN(&TSensorFsm::RunState);
}

// Parent of the identification, query and processing states, so a changed program or a reboot is
// handled here in the midst of their work too. While it is active itself, it is waiting for the
// entry just recalled from the queue.
QP::QState TSensorFsm::RunState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->RecallOne();
            me->SetQueryTimeNow();
            return Q_HANDLED();
        case QP::Q_INIT_SIG:
            // The first entry starts the identification walk. Later ones must stay here, or each
            // recalled request would set off a new walk before it could be handled.
            if (me->m_runEntered) return Q_HANDLED();
            me->m_runEntered = true;
            return Q_TRAN(&TSensorFsm::IdentifySensorState);
        case PGM_CHANGED_SIG:
        case SENSOR_CONFIG_CHANGED_SIG:
            if (me->IsSensorAssignmentChanged() == 0) return Q_HANDLED();
            me->m_activePort = SENSOR_PORT_1;
            // Without the new copy each later check would report the same change and restart the
            // walk.
            me->UpdateSensorPortLocalCopy();
            return Q_TRAN(&TSensorFsm::IdentifySensorState);
        case REBOOT_SIG:
            me->DeInit();
            return Q_HANDLED();
        case FORCE_QUERY_SIG:
            me->m_activePort = static_cast<SensorPortT>(Payload(e));
            return Q_TRAN(&TSensorFsm::QueryOnePortState);
        case SENSOR_QUERY_TIMER_SIG:
            // With nothing to query or an inhibit running, the way back through SleepState arms
            // the timer for the next try.
            if (me->UpdateInhibit() == 0 && me->IsSensorQueryRequired(SENSOR_PORT_NONE) != 0) {
                me->m_activePort = SENSOR_PORT_1;
                return Q_TRAN(&TSensorFsm::QueryAllPortsState);
            }
            return Q_TRAN(&TSensorFsm::SleepState);
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

void TSensorFsm::NextPort() {
    // May step past the last port; the CYCLE_SIG handler takes that as the end of the walk.
    m_activePort = static_cast<SensorPortT>(m_activePort + 1);
    TEvt::PostLIFO(this, CYCLE_SIG);
}

// Walks the ports from m_activePort upwards: CYCLE_SIG looks at a port, IDENTIFY_PORT_SIG enters
// the state for its assigned type, and SENSOR_IDENTIFIED_SIG judges the result.
QP::QState TSensorFsm::IdentifySensorState(TSensorFsm* const me, QEvt const* const e) {
    // A repeated entry would clear m_identifyAttempts, and a port that does not answer would be
    // tried for ever.
    if ((e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) && me->ReturningFromChild(e)) return Q_HANDLED();
    const SensorPortT p = me->m_activePort;
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_identifyAttempts = 0;
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            return Q_HANDLED();
        case FORCE_QUERY_SIG:
            // Taken after the walk: a request accepted between two ports
            // neither breaks the walk off nor is lost.
            me->Defer(e);
            return Q_HANDLED();
        case CYCLE_SIG: {
            if (p >= me->m_numPorts) return Q_TRAN(&TSensorFsm::SleepState);
            const SensorTypeT a = TSensor::GetSensorPortAssignment(p);
            if (a == SENSOR_NOT_ASSIGNED) {
                me->m_faulty[p] = 0;
                TSensor::TurnOffSensor(p, 1);
                ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
                TSensor::SetSensorType(p, SENSOR_NOT_ASSIGNED);
                TSensor::SetSensorDriver(p, nullptr, 0);
                TSensor::SetSensorTypeForUI(p, SENSOR_NOT_ASSIGNED);
                TSensor::SetSensorPortAssignment(p, SENSOR_NOT_ASSIGNED);
                me->NextPort();
            } else if (a == TSensor::GetSensorType(p) || me->m_faulty[p] != 0) {
                // Already identified as assigned, or given up as faulty: neither is probed again,
                // so a walk after a program change touches just the ports that need it.
                me->NextPort();
            } else {
                TSensor::SetSensorDriver(p, nullptr, 0);
                TEvt::PostLIFO(me, IDENTIFY_PORT_SIG, p);
            }
            return Q_HANDLED();
        }
        case IDENTIFY_PORT_SIG:
            if (p >= me->m_numPorts) return Q_HANDLED();
            switch (TSensor::GetSensorPortAssignment(p)) {
                case SENSOR_KIRVAN:
                    return Q_TRAN(&TSensorFsm::IdentifyKirvanState);
                case SENSOR_VUKO:
                case SENSOR_DUZ:
                    return Q_TRAN(&TSensorFsm::IdentifyMagneticState);
                case SENSOR_PIREL:
                case SENSOR_PH:
                    return Q_TRAN(&TSensorFsm::IdentifySmartSensorState);
                case SENSOR_ULVEX:
                    return Q_TRAN(&TSensorFsm::IdentifyUlvexState);
                case SENSOR_BUBBLER:
                    return Q_TRAN(&TSensorFsm::IdentifyBubblerState);
                default:
                    // An assignment that no state can identify is written back as not assigned, so
                    // the CYCLE_SIG posted next clears the port and moves on.
                    if (TPgmSettings* pgm = TPgmFile::GetPgm()) pgm->PutSensorTypeFromPortAssign(p, SENSOR_NOT_ASSIGNED);
                    TEvt::PostLIFO(me, CYCLE_SIG);
                    return Q_HANDLED();
            }
        case SENSOR_QUERY_TIMER_SIG:
            // A query timer recalled as the walk starts would leave ports
            // half identified; the sleep after the walk arms it anew.
            return Q_HANDLED();
        case SENSOR_IDENTIFIED_SIG: {
            if (p >= me->m_numPorts) return Q_HANDLED();
            const SensorTypeT a = TSensor::GetSensorPortAssignment(p);
            // Anything but identifying is a final result, even not detected.
            if (TSensor::GetSensorType(p) != SENSOR_IDENTIFYING) {
                TSensor::SetSensorTypeForUI(p, a);
                me->m_identifyAttempts = 0;
                me->NextPort();
                return Q_HANDLED();
            }
            ++me->m_identifyAttempts;
            // The first failure goes through CYCLE_SIG again, which reads the assignment afresh;
            // the second gives the port up.
            if (me->m_identifyAttempts < 2) {
                TEvt::PostLIFO(me, CYCLE_SIG);
                return Q_HANDLED();
            }
            TSensor::SetSensorType(p, SENSOR_NOT_DETECTED);
            TSensor::SetSensorDriver(p, nullptr, 0);
            TSensor::TurnOffSensor(p, 1);
            // The screens are given the assigned type although the port table now says not
            // detected.
            TSensor::SetSensorTypeForUI(p, a);
            me->m_faulty[p] = 1;
            me->m_identifyAttempts = 0;
            me->NextPort();
            return Q_HANDLED();
        }
        default:
            break;
    }
    return Q_SUPER(&TSensorFsm::RunState);
}

// A null driver stands for smart-sensor identification: the shared object is prepared but nothing
// is bound. The type is set to identifying, which keeps forced queries out and lets IdentifyFailed
// report failure by leaving it unchanged. The RS485 control lines are reset before the sensor gets
// power.
void TSensorFsm::BindForIdentify(TSensor* driver) {
    const SensorPortT p = m_activePort;
    if (driver != nullptr) {
        TSensor::SetSensorDriver(p, driver, 0);
    } else {
        m_smartSensor.Init(p);
    }
    TSensor::SetSensorType(p, SENSOR_IDENTIFYING);
    if (m_uart != nullptr) m_uart->ResetAllSensorRS485PortCtrlLines();
    ExtEvent(TEventIds::EVT_SENSOR_POWER_ON);
    (driver != nullptr ? driver : &m_smartSensor)->TurnOnSensor(p, 0);
}

// The identify states of one table share their shape: bind and power on
// entry, the loop, timers quiet on the way out.
#define IDENTIFY_STATE(NAME, LOOP_ID, DRIVER, ON_EXIT)                                   \
    QP::QState TSensorFsm::NAME(TSensorFsm* const me, QEvt const* const e) {            \
        const SensorPortT p = me->m_activePort;                                          \
        (void)p;                                                                         \
        switch (e->sig) {                                                                \
            case QP::Q_ENTRY_SIG:                                                        \
                me->m_pollWaitEvt.disarm();                                              \
                me->BindForIdentify(DRIVER);                                             \
                break;                                                                   \
            case QP::Q_EXIT_SIG:                                                         \
                me->m_pollWaitEvt.disarm();                                              \
                ON_EXIT;                                                                 \
                break;                                                                   \
            default:                                                                     \
                break;                                                                   \
        }                                                                                \
        QState ret;                                                                      \
        if (me->Loop(LOOP_ID, e, ret)) return ret;                                       \
        if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();   \
        return Q_SUPER(&TSensorFsm::IdentifySensorState);                                \
    }

// Exit action for types that do not stay powered between queries. If the type does not match it
// does nothing: either the attempt failed and its handler has cut the power, or the sensor found
// must stay on.
static void PowerOffIf(SensorPortT p, SensorTypeT t) {
    if (TSensor::GetSensorType(p) != t) return;
    TSensor::TurnOffSensor(p, 1);
}

// Ulvex and bubbler keep their power, so their exits do nothing. Kir-Van and Pirel are switched
// off once identified, while a pH sensor found by the smart state stays on.
IDENTIFY_STATE(IdentifyKirvanState, LOOP_KIRVAN, &me->m_kirvanDrv[p], PowerOffIf(p, SENSOR_KIRVAN))
IDENTIFY_STATE(IdentifyUlvexState, LOOP_ULVEX, &me->m_ulvexDrv[p], (void)0)
IDENTIFY_STATE(IdentifySmartSensorState, LOOP_SMART, nullptr, PowerOffIf(p, SENSOR_PIREL))
IDENTIFY_STATE(IdentifyBubblerState, LOOP_BUBBLER, &me->m_bubblerDrv[p], (void)0)
#undef IDENTIFY_STATE

QP::QState TSensorFsm::IdentifyMagneticState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // The Vuko driver probes for both magnetic types and stays bound afterwards, for a Duz
            // as well; MagneticDataDone reads from it which one answered.
            me->BindForIdentify(&me->m_vukoDrv[me->m_activePort]);
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case CYCLE_SIG:
            return Q_TRAN(&TSensorFsm::IdentifyMagneticBootState);
        default:
            break;
    }
    return Q_SUPER(&TSensorFsm::IdentifySensorState);
}

QP::QState TSensorFsm::IdentifyMagneticBootState(TSensorFsm* const me, QEvt const* const e) {
    // A count left from an earlier reply would otherwise be offered to the driver as the first
    // boot reply if the sensor stays silent until the time-out.
    if (e->sig == QP::Q_ENTRY_SIG && me->m_uart != nullptr) me->m_uart->SetReceivedPacketSize(0);
    QState ret;
    if (me->Loop(LOOP_MAGNETIC_BOOT, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::IdentifyMagneticState);
}

QP::QState TSensorFsm::IdentifyMagneticGetDataState(TSensorFsm* const me, QEvt const* const e) {
    if (e->sig == QP::Q_EXIT_SIG) {
        const SensorTypeT t = TSensor::GetSensorType(me->m_activePort);
        // MagneticDataDone has set the type before this exit runs, so the sensor is off when the
        // walk goes on. After a failure the type is still identifying, and IdentifyFailed has
        // already cut the power.
        if (t == SENSOR_VUKO || t == SENSOR_DUZ || t == SENSOR_NOT_ASSIGNED || t == SENSOR_NOT_DETECTED) {
            TSensor::TurnOffSensor(me->m_activePort, 1);
        }
    }
    QState ret;
    if (me->Loop(LOOP_MAGNETIC_DATA, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::IdentifyMagneticState);
}

// Runs one round: m_priorityIdx counts up, and the port with that priority is queried by a child
// state. The readings are only collected here; ProcessAllDataState evaluates them after the last
// port.
QP::QState TSensorFsm::QueryAllPortsState(TSensorFsm* const me, QEvt const* const e) {
    // Doing the entry work again would set m_priorityIdx back to 0 after each port, and the round
    // would not end.
    if ((e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) && me->ReturningFromChild(e)) return Q_HANDLED();
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_priorityIdx = 0;
            me->m_portQueryAttempts = 0;
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->m_tickEvt.disarm();
            return Q_HANDLED();
        case CYCLE_SIG:
        case TICK_SIG: {
            if (me->m_priorityIdx >= me->m_numPriorities) {
                // Taken once after the last port, so all readings of the round share one time
                // stamp.
                me->SetQueryTimeNow();
                return Q_TRAN(&TSensorFsm::ProcessAllDataState);
            }
            const SensorPortT p = TSensor::GetSensorPort(static_cast<PortPriorityT>(me->m_priorityIdx));
            me->m_activePort = p;
            // Also covers a priority that no port has, as GetSensorPort then returns the port
            // count.
            if (p >= me->m_numPorts || me->IsSensorQueryRequired(p) == 0) {
                ++me->m_priorityIdx;
                TEvt::PostLIFO(me, CYCLE_SIG);
                return Q_HANDLED();
            }
            TSensor* d = TSensor::GetSensorDriver(p);
            me->InitElapsedTimer();
            ExtEvent(TEventIds::EVT_SENSOR_POWER_ON);
            if (me->m_uart != nullptr) {
                me->m_uart->ResetAllSensorRS485PortCtrlLines();
                me->m_uart->Purge();
            }
            if (KeepsPower(TSensor::GetSensorType(p))) {
                // A sensor that kept its power is already booted, so its query begins with the
                // data commands.
                d->TurnOnSensor(p, 1);
                return Q_TRAN(&TSensorFsm::QueryAllPortsGetDataState);
            }
            d->TurnOnSensor(p, 0);
            return Q_TRAN(&TSensorFsm::QueryAllPortsBootState);
        }
        case FORCE_QUERY_SIG:
            // Taken after the round: forced queries must not keep the
            // round from the other ports.
            me->Defer(e);
            return Q_HANDLED();
        case ALL_PORTS_QUERY_DONE_SIG:
            me->m_tickEvt.disarm();
            // Payload 1 asks for a second try. The index stays as it is, so the TICK_SIG after the
            // pause picks the same port again.
            if ((Payload(e) & 0xFF) == 1) {
                me->m_tickEvt.armX(kPauseTicks);
                return Q_HANDLED();
            }
            // The power goes off before the next port is chosen, so sensors that do not keep power
            // are not on together during a round.
            if (me->m_activePort < TSensor::kNumPorts && !KeepsPower(TSensor::GetSensorType(me->m_activePort))) {
                TSensor::TurnOffSensor(me->m_activePort, 1);
                ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
            }
            ++me->m_priorityIdx;
            me->m_portQueryAttempts = 0;
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TSensorFsm::RunState);
}

QP::QState TSensorFsm::QueryAllPortsBootState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // A tick left over from the parent's pause would be taken for the end of the boot
            // phase and skip it.
            me->m_tickEvt.disarm();
            me->m_pollWaitEvt.disarm();
            ExtEvent(TEventIds::EVT_SENSOR_BOOT_IN);
            // Keeps the previous port's command position out of this port's failure record.
            me->m_cmdState = 0;
            break;
        case QP::Q_EXIT_SIG:
            me->m_tickEvt.disarm();
            me->m_pollWaitEvt.disarm();
            ExtEvent(TEventIds::EVT_SENSOR_BOOT_OUT);
            break;
        case TICK_SIG:
            // The pause after a completed boot phase.
            return Q_TRAN(&TSensorFsm::QueryAllPortsGetDataState);
        default:
            break;
    }
    QState ret;
    if (me->Loop(LOOP_ALL_BOOT, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::QueryAllPortsState);
}

QP::QState TSensorFsm::QueryAllPortsGetDataState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_pollWaitEvt.disarm();
            ExtEvent(TEventIds::EVT_SENSOR_DATA_IN);
            me->m_cmdState = 0;
            break;
        case QP::Q_EXIT_SIG:
            me->m_pollWaitEvt.disarm();
            ExtEvent(TEventIds::EVT_SENSOR_DATA_OUT);
            break;
        case CYCLE_SIG:
            // A direct send replaces a pending poll wait; if both ran, a second command could go
            // out while the first is being answered.
            me->m_pollWaitEvt.disarm();
            break;
        default:
            break;
    }
    QState ret;
    if (me->Loop(LOOP_ALL_DATA, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::QueryAllPortsState);
}

// Carries out one accepted forced query. A sensor without kept power is switched off, paused,
// switched on and booted before its data commands; one that keeps power goes to the data commands
// after a pause. Each way out must close the query, as StartForced refuses new ones while the
// state is 2.
QP::QState TSensorFsm::QueryOnePortState(TSensorFsm* const me, QEvt const* const e) {
    if ((e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) && me->ReturningFromChild(e)) return Q_HANDLED();
    const SensorPortT p = me->m_activePort;
    const bool kept = p < TSensor::kNumPorts && KeepsPower(TSensor::GetSensorType(p));
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // Tells the exit action whether the result is still owed.
            me->m_forcedOpen = true;
            // Held queries run without the overall limit; their commands still have their own
            // time-outs and retries.
            if (!me->m_forceHeld) {
                me->m_forceLimitEvt.armX(kForcedQueryLimitTicks);
                // A calibration reading nobody holds is one pass: the pH
                // driver ends its passes at state 8.
                if (me->m_forceMeasureType == MEASURE_CALIBRATION && p < TSensor::kNumPorts &&
                    TSensor::GetSensorDriver(p) == &me->m_phDrv[p]) {
                    me->m_phDrv[p].SetCalState(CAL_STATE_READINGS_DONE);
                }
            }
            if (kept || p >= TSensor::kNumPorts) {
                TEvt::PostLIFO(me, CYCLE_SIG);
            } else {
                TSensor::TurnOffSensor(p, 1);
                ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
                me->m_forceDelayEvt.armX(kPauseTicks);
            }
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            // The limit must not outlive the query, since its signal also drives the pause in
            // ResetSensorState.
            me->m_forceLimitEvt.disarm();
            // Left before its end (a new program, a reboot): it failed. Once
            // it has ended, the status is the next request's.
            if (me->m_forcedOpen) me->CloseForced(false);
            return Q_HANDLED();
        case FORCE_QUERY_SIG:
            // Asked for as this one ends (the screens ask for their next
            // reading at once): taken after it.
            me->Defer(e);
            return Q_HANDLED();
        case FORCE_QUERY_DELAY_SIG:
            if (e == &me->m_forceLimitEvt) {
                // Out of time, whatever the sensor still says: a failed
                // query, as if its last command had timed out.
                if (p < me->m_numPorts) me->RefreshSnsrAlarmAndEvtLog(p);
                if (p < TSensor::kNumPorts && TSensor::GetSensorType(p) == SENSOR_BUBBLER &&
                    TSensor::GetSensorDriver(p) == &me->m_bubblerDrv[p]) {
                    me->m_bubblerDrv[p].SetForceQueryStatus(0);
                }
                return me->EndForced(false);
            }
            me->m_forceDelayEvt.disarm();
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case SENSOR_QUERY_TIMER_SIG:
            // The routine round follows the forced query.
            me->Defer(e);
            return Q_HANDLED();
        case CYCLE_SIG: {
            if (p >= me->m_numPorts) {
                Q_FAIL(kModule);
                me->CloseForced(false);
                return Q_TRAN(&TSensorFsm::SleepState);
            }
            TSensor* d = TSensor::GetSensorDriver(p);
            if (d == nullptr) {
                me->CloseForced(false);
                return Q_TRAN(&TSensorFsm::SleepState);
            }
            ExtEvent(TEventIds::EVT_SENSOR_POWER_ON);
            if (kept) {
                d->TurnOnSensor(p, 1);
                // TICK_SIG after this pause leads straight to the data commands, without a boot
                // phase.
                me->m_tickEvt.armX(kPauseTicks);
                return Q_HANDLED();
            }
            d->TurnOnSensor(p, 0);
            if (me->m_uart != nullptr) me->m_uart->ResetAllSensorRS485PortCtrlLines();
            return Q_TRAN(&TSensorFsm::QueryOnePortBootState);
        }
        case TICK_SIG:
            if (me->m_uart != nullptr) me->m_uart->ResetAllSensorRS485PortCtrlLines();
            return Q_TRAN(&TSensorFsm::QueryOnePortGetDataState);
        case PORT_QUERY_DONE_SIG:
            return me->EndForced((Payload(e) & 0xFF) == 1);
        default:
            break;
    }
    return Q_SUPER(&TSensorFsm::RunState);
}

// Once the state leaves 2, another thread may start the next query and overwrite the measure type
// and held flag, so anything that needs those must be done before this call.
void TSensorFsm::CloseForced(bool ok) {
    m_forcedOpen = false;
    m_forceQueryState = ok ? 1 : 0;
}

// Common end of a forced query that succeeded, failed or ran out of time: power off unless the
// type keeps it, tidy the calibration request, publish the result, then sleep, where deferred work
// is taken up.
QP::QState TSensorFsm::EndForced(bool ok) {
    const SensorPortT p = m_activePort;
    if (p < TSensor::kNumPorts && !KeepsPower(TSensor::GetSensorType(p))) {
        TSensor::TurnOffSensor(p, 1);
        ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
    }
    // A pass cut short leaves no calibration request behind.
    if (m_forceMeasureType == MEASURE_CALIBRATION && !m_forceHeld && p < TSensor::kNumPorts &&
        TSensor::GetSensorDriver(p) == &m_phDrv[p]) {
        m_phDrv[p].SetCalState(CAL_STATE_NONE);
    }
    CloseForced(ok);
    if (p < TSensor::kNumPorts && TSensor::GetSensorType(p) == SENSOR_BUBBLER &&
        TSensor::GetSensorDriver(p) == &m_bubblerDrv[p]) {
        m_bubblerDrv[p].SetForceQueryComplete(ok ? 1 : 0);
    }
    return tran_(Q_STATE_CAST(&TSensorFsm::SleepState));
}

QP::QState TSensorFsm::QueryOnePortBootState(TSensorFsm* const me, QEvt const* const e) {
    QState ret;
    if (me->Loop(LOOP_ONE_BOOT, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::QueryOnePortState);
}

QP::QState TSensorFsm::QueryOnePortGetDataState(TSensorFsm* const me, QEvt const* const e) {
    QState ret;
    if (me->Loop(LOOP_ONE_DATA, e, ret)) return ret;
    if (e->sig == QP::Q_ENTRY_SIG || e->sig == QP::Q_EXIT_SIG) return Q_HANDLED();
    return Q_SUPER(&TSensorFsm::QueryOnePortState);
}

QP::QState TSensorFsm::ProcessAllDataState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // Counts down to the highest priority and stops after it.
            me->m_priorityIdx = me->m_numPriorities;
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case CYCLE_SIG: {
            if (me->m_priorityIdx == 0) {
                // An assignment changed during the round is announced before going to sleep.
                // SleepState receives the signal and starts identification through RunState.
                if (me->IsSensorAssignmentChanged() != 0) TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
                return Q_TRAN(&TSensorFsm::SleepState);
            }
            // With four priorities the ports are processed in the order 3, 2, 1, 0, and the next
            // CYCLE_SIG ends the state.
            --me->m_priorityIdx;
            const SensorPortT p = TSensor::GetSensorPort(static_cast<PortPriorityT>(me->m_priorityIdx));
            // Checked again here, since the port may have been inhibited or dropped from the log
            // since it was queried.
            if (p < me->m_numPorts && me->IsSensorQueryRequired(p) != 0) {
                TSensor* d = TSensor::GetSensorDriver(p);
                if (d != nullptr) d->ProcessRawData(MEASURE_ROUTINE, me->m_queryTime, 0);
            }
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        }
        case FORCE_QUERY_SIG:
            me->Defer(e);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TSensorFsm::RunState);
}

// The resting state between jobs, and the one place where resets are started and the round timer
// is armed. It lies outside RunState, so it needs its own handling of reboot and program changes.
QP::QState TSensorFsm::SleepState(TSensorFsm* const me, QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            TEvt::PostLIFO(me, CYCLE_SIG);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            // The query timer runs on through forced queries: they would
            // otherwise put the next round off each time.
            me->DisarmAll(false);
            return Q_HANDLED();
        case CYCLE_SIG:
            sensorSurroundingsLinkG->RefreshIntIo();
            sensorSurroundingsLinkG->RefreshIo();
            alarmRefreshLinkG->RefreshAlarms(kAlarmAfterRound);
            // A due reset comes before deferred requests; they stay queued until the reset returns
            // here.
            if (me->RemoveOrResetTimedOutSensor() != 0) return Q_TRAN(&TSensorFsm::ResetSensorState);
            // The timer may still be running from before a forced query. Arming it again would
            // fail QP's assertion, and restarting it would put the round off.
            if (!me->m_queryTimerEvt.isArmed()) me->m_queryTimerEvt.armX(kQueryTicks);
            // What waited for the round or for the forced query runs now.
            if (me->m_deferCount != 0 && !me->Critical()) return Q_TRAN(&TSensorFsm::RunState);
            return Q_HANDLED();
        case PGM_CHANGED_SIG:
        case SENSOR_CONFIG_CHANGED_SIG:
            if (me->Critical() || me->IsSensorAssignmentChanged() == 0) return Q_HANDLED();
            // Work is handed over through the queue: the entry action of RunState recalls the
            // oldest entry, which may be an earlier request than this one.
            me->Defer(e);
            return Q_TRAN(&TSensorFsm::RunState);
        case FORCE_QUERY_SIG:
            if (me->Critical()) {
                // The accepted query fails at once.
                me->m_forceQueryState = 0;
                return Q_HANDLED();
            }
            me->Defer(e);
            return Q_TRAN(&TSensorFsm::RunState);
        case SENSOR_QUERY_TIMER_SIG:
            if (me->Critical()) {
                // Queries resume once the supply recovers.
                me->m_queryTimerEvt.armX(kQueryTicks);
                return Q_HANDLED();
            }
            me->Defer(e);
            return Q_TRAN(&TSensorFsm::RunState);
        case REBOOT_SIG:
            me->DeInit();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

// Power-cycles the sensor that RemoveOrResetTimedOutSensor chose and runs its boot commands as
// proof that it answers: off, pause, on, then the Reset loop. ResetDone and ResetFailed both lead
// back to SleepState.
QP::QState TSensorFsm::ResetSensorState(TSensorFsm* const me, QEvt const* const e) {
    const SensorPortT p = me->m_activePort;
    // Cleared on each event, so Loop reads transfer index 0 throughout a reset. The retry count
    // still works, because this row has no restart flag and a good reply clears it.
    if (e->sig >= QP::Q_USER_SIG || e->sig == QP::Q_ENTRY_SIG) {
        me->m_cmdState = 0;
        me->m_cmdResult = 0;
    }
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            if (TSensor::GetSensorDriver(p) == nullptr) Q_FAIL(kModule);
            me->m_pollWaitEvt.disarm();
            me->m_replyTimeoutEvt.Disarm();
            me->m_uartPollEvt.Disarm();
            TSensor::TurnOffSensor(p, 0);
            ExtEvent(TEventIds::EVT_SENSOR_POWER_OFF);
            me->m_forceDelayEvt.armX(kResetPauseTicks);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->m_forceDelayEvt.disarm();
            me->m_pollWaitEvt.disarm();
            me->m_replyTimeoutEvt.Disarm();
            me->m_uartPollEvt.Disarm();
            ExtEvent(TEventIds::EVT_SENSOR_BOOT_OUT);
            return Q_HANDLED();
        case FORCE_QUERY_DELAY_SIG: {
            me->m_forceDelayEvt.disarm();
            TSensor* d = TSensor::GetSensorDriver(p);
            if (d == nullptr) return Q_TRAN(&TSensorFsm::SleepState);
            ExtEvent(TEventIds::EVT_SENSOR_POWER_ON);
            d->TurnOnSensor(p, 0);
            // The entry action returns before Loop sees it, so the walk has to be started here,
            // after the sensor has power again.
            me->StartLoop();
            return Q_HANDLED();
        }
        case FORCE_QUERY_SIG:
            // Taken after the reset.
            me->Defer(e);
            return Q_HANDLED();
        case REBOOT_SIG:
            // The reboot waits for every object: a reset acknowledges too.
            me->DeInit();
            return Q_HANDLED();
        default:
            break;
    }
    QState ret;
    if (me->Loop(LOOP_RESET, e, ret)) return ret;
    // Other signals are dropped at the top state during a reset. A program change is not lost by
    // that: the local copy still differs, and ProcessAllDataState notices it after the next round.
    // A missed round timer is armed anew by SleepState.
    return Q_SUPER(&QP::QHsm::top);
}
