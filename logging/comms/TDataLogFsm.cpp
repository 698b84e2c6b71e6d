/*
 * Works as a two-state machine under Top. SleepState takes each MINUTE_SIG, fixes the time in
 * m_timeRecord and m_minuteNow, stores the I/O and logger channels and enters RunState if a port
 * is due. RunState then posts itself one CYCLE_SIG per polling priority and goes back to sleep
 * with the minute marked as completed. Both states judge ports by the intervals cached in
 * m_portIntvl, which are read at the start, on a program change and when the active interval type
 * differs at a minute.
 */
#include "TDataLogFsm.h"

#include "TDataLog.h"
#include "TEvt.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TMfgSettings.h"
#include "TSensor.h"
#include "TSensorFsm.h"
#include "ZpkSignals.h"

namespace {
constexpr u8 kFourPortModel = 1;
}  // namespace

// The start value of m_lastLoggedMinute cannot match a real minute: u32 seconds divided by 60
// reach 71582788 at most, so the first minute is not taken for one already done.
TDataLogFsm::TDataLogFsm()
    : QP::QActive(Q_STATE_CAST(&TDataLogFsm::InitState)),
      m_portIndex(0),
      m_minuteNow(0),
      m_lastLoggedMinute(0xFFFFFFFF),
      m_highestPriority(1),
      m_portCount(2),
      m_alarmIntvl(0),
      m_portIntvl{0, 0, 0, 0} {}

void TDataLogFsm::PostCycle() { TEvt::Post(this, CYCLE_SIG); }

// A port number the sensor object does not have becomes SENSOR_PORT_NONE, which RunState skips
// while still counting the priority down.
SensorPortT TDataLogFsm::PortOfPriority(u8 priority) {
    const SensorPortT p = TSensor::GetSensorPort(static_cast<PortPriorityT>(priority));
    return p < sensorFsmG.NumPorts() ? p : SENSOR_PORT_NONE;
}

u8 TDataLogFsm::PortLogIntvl(SensorPortT port) { return sensorFsmG.GetSensorPortQueryIntvl(port); }

bool TDataLogFsm::HasDriver(SensorPortT port) { return sensorFsmG.IsSensorPortDetected(port) != 0; }

bool TDataLogFsm::IsInhibited(SensorPortT port) {
    TSensor* d = port < TSensor::kNumPorts ? TSensor::GetSensorDriver(port) : nullptr;
    return d != nullptr && d->IsInhibited() != 0;
}

void TDataLogFsm::ProcessRawData(SensorPortT port, TTimeDate& time) {
    TSensor* d = port < TSensor::kNumPorts ? TSensor::GetSensorDriver(port) : nullptr;
    if (d != nullptr) d->ProcessRawData(MEASURE_ROUTINE, time, 1);
}

void TDataLogFsm::StoreMeasurements() {
    intIoFsmG.StoreAIMeasurements(1);
    ioFsmG.StoreAIMeasurements(1);
    sensorFsmG.StoreLoggerMeasurements();
}

// Ports beyond the model's count get 0, which IsPortDue reads as not logged. The interval type is
// kept with them so that SleepState can tell when the cache is out of date.
void TDataLogFsm::UpdatePortsQueryInterval() {
    for (u32 p = 0; p < kMaxPorts; ++p) {
        m_portIntvl[p] = p < m_portCount ? PortLogIntvl(static_cast<SensorPortT>(p)) : 0;
    }
    m_alarmIntvl = dataLogG.GetActiveLogIntvlType();
}

bool TDataLogFsm::IsPortDue(SensorPortT port, bool checkInhibit) {
    if (port >= m_portCount) return false;
    const u8 intvl = m_portIntvl[port];
    if (intvl == 0 || !HasDriver(port)) return false;
    if (checkInhibit && IsInhibited(port)) return false;
    // Counted within the hour: an interval above 60 is due at minute 0 only.
    const u8 minute = m_timeRecord.m_minute;
    // An interval of 25 is due at minutes 0, 25 and 50, then again at 0, only ten minutes later.
    // The test for 0 above also keeps the modulo from dividing by zero.
    return minute == 0 || minute % intvl == 0;
}

// Inhibition is left out here: an inhibited port that is due still starts RunState, where
// IsSensorLoggingRequired passes over it.
bool TDataLogFsm::isTimeToLogSensorData() {
    if (m_lastLoggedMinute == m_minuteNow) return false;
    for (u32 p = 0; p < m_portCount; ++p) {
        if (IsPortDue(static_cast<SensorPortT>(p), false)) return true;
    }
    return false;
}

bool TDataLogFsm::IsSensorLoggingRequired(SensorPortT port) { return IsPortDue(port, true); }

void TDataLogFsm::Shutdown() {
    unsubscribe(MINUTE_SIG);
    unsubscribe(REBOOT_SIG);
    m_rebootAck.Acknowledge();
}

QP::QState TDataLogFsm::InitState(TDataLogFsm* const me, QP::QEvt const* const) {
    const bool fourPorts = mfgSettingsG.GetModelType() == kFourPortModel;
    me->m_highestPriority = fourPorts ? 3 : 1;
    me->m_portCount = fourPorts ? 4 : 2;
    me->subscribe(MINUTE_SIG);
    me->subscribe(REBOOT_SIG);
    me->subscribe(PGM_CHANGED_SIG);
    // Needs m_portCount from above, which limits the ports whose intervals are read.
    me->UpdatePortsQueryInterval();
    return Q_TRAN(&TDataLogFsm::SleepState);
}

QP::QState TDataLogFsm::SleepState(TDataLogFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case MINUTE_SIG: {
            // Local time without the user's time offset.
            const u32 now = TTimeDate::GetSecondsSince2K();
            TTimeDate::BuildFromSecsSince2K(me->m_timeRecord, now);
            me->m_minuteNow = now / 60;
            me->StoreMeasurements();
            // Must come before the due test, so that a changed interval type already counts for
            // this minute.
            if (dataLogG.GetActiveLogIntvlType() != me->m_alarmIntvl) me->UpdatePortsQueryInterval();
            if (me->isTimeToLogSensorData()) return Q_TRAN(&TDataLogFsm::RunState);
            return Q_HANDLED();
        }
        default:
            break;
    }
    return Q_SUPER(&TDataLogFsm::Top);
}

QP::QState TDataLogFsm::RunState(TDataLogFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_portIndex = me->m_highestPriority;
            me->PostCycle();
            return Q_HANDLED();
        case CYCLE_SIG:
            // The index is signed so that it can pass below 0: with two ports the steps run for 1,
            // 0 and -1, and the third ends the cycle. Only then does the minute count as logged.
            if (me->m_portIndex < 0) {
                me->m_lastLoggedMinute = me->m_minuteNow;
                return Q_TRAN(&TDataLogFsm::SleepState);
            }
            {
                const SensorPortT port = me->PortOfPriority(static_cast<u8>(me->m_portIndex));
                // Checked again for each port, because SleepState only found that some port was
                // due and a program change may arrive between two steps.
                if (port != SENSOR_PORT_NONE && me->IsSensorLoggingRequired(port)) {
                    me->ProcessRawData(port, me->m_timeRecord);
                }
            }
            --me->m_portIndex;
            me->PostCycle();
            return Q_HANDLED();
        case MINUTE_SIG:
            // The minute at work is not finished: this one is not handled.
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TDataLogFsm::Top);
}

QP::QState TDataLogFsm::Top(TDataLogFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case PGM_CHANGED_SIG:
            me->UpdatePortsQueryInterval();
            return Q_HANDLED();
        case REBOOT_SIG:
            me->Shutdown();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
