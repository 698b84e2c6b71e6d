/*
 * Two event-line edges become one logged sample here. SleepState stores the first edge's time and
 * hands over to RunState, which starts the time-out and waits for the second edge. The driver
 * collects the bottle code meanwhile, so it is read before the return to SleepState, whose entry
 * resets it for the next sample.
 */
#include "TSampleFsm.h"

#include "TEvt.h"
#include "TSampleDriver.h"
#include "TSampleLog.h"
#include "ZpkSignals.h"

TSampleFsm::TSampleFsm(TSampleDriver& driver)
    : QP::QActive(Q_STATE_CAST(&TSampleFsm::InitState)),
      m_timeEvt(this, TICK_SIG, 0),
      m_driver(driver),
      m_bottleNumber(0),
      m_result(0),
      m_firstEdgeMs(0),
      m_secondEdgeMs(0),
      m_sampleNumber(0) {}

QP::QState TSampleFsm::InitState(TSampleFsm* const me, QP::QEvt const* const) {
    me->subscribe(SAMPLER_EVENT_SIG);
    me->subscribe(TICK_SIG);
    me->subscribe(REBOOT_SIG);
    return Q_TRAN(&TSampleFsm::SleepState);
}

namespace {
// The edge's own time travels in the event, so a busy sampler thread does
// not stretch or shrink the pulse.
u32 EdgeTime(QP::QEvt const* const e) { return static_cast<TEvt const*>(e)->m_payload; }

// Acknowledges last, so whoever waits for the reboot finds the subscriptions already dropped.
void Shutdown(QP::QActive* me, TRebootAck& ack) {
    me->unsubscribe(SAMPLER_EVENT_SIG);
    me->unsubscribe(TICK_SIG);
    me->unsubscribe(REBOOT_SIG);
    ack.Acknowledge();
}
}  // namespace

QP::QState TSampleFsm::SleepState(TSampleFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_firstEdgeMs = 0;
            me->m_secondEdgeMs = 0;
            me->m_driver.ResetEventEdgeFlag();
            me->m_driver.ResetBottleNumVariables();
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->DisarmTimer();
            return Q_HANDLED();
        case SAMPLER_EVENT_SIG:
            me->m_firstEdgeMs = EdgeTime(e);
            return Q_TRAN(&TSampleFsm::RunState);
        case REBOOT_SIG:
            Shutdown(me, me->m_rebootAck);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

QP::QState TSampleFsm::RunState(TSampleFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->ArmTimer(kTimeoutTicks);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->DisarmTimer();
            return Q_HANDLED();
        case SAMPLER_EVENT_SIG: {
            me->m_secondEdgeMs = EdgeTime(e);
            // Unsigned subtraction survives a wrap of the millisecond count: 0xFFFFFF00 to
            // 0x00000EA0 gives 4000, which passes.
            const u32 width = me->m_secondEdgeMs - me->m_firstEdgeMs;
            // Must come before the transition, because the entry to SleepState resets the driver's
            // bottle variables.
            me->m_bottleNumber = me->m_driver.GetSampleBottleNumber();
            if (width >= kMinPulseMs && width <= kMaxPulseMs && me->m_bottleNumber != 0) {
                me->m_result = me->m_driver.GetSampleSuccessOrFailureStatus();
                // Runs for accepted pulses only, so noise or a zero bottle number uses up no
                // sample number.
                me->m_sampleNumber = me->m_driver.UpdateSampleNumber();
                sLogG.LogSample(static_cast<char>(me->m_result), me->m_sampleNumber, me->m_bottleNumber);
            }
            // A second edge ends the attempt whatever its width. After a 3000 ms gap it is not
            // reused as a new first edge.
            return Q_TRAN(&TSampleFsm::SleepState);
        }
        case TICK_SIG:
            return Q_TRAN(&TSampleFsm::SleepState);
        case REBOOT_SIG:
            Shutdown(me, me->m_rebootAck);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
