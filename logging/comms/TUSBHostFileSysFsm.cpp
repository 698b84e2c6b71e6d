/*
 * Sleeps until a drive is announced, then runs one export or import step for each step signal and
 * decides when the next one comes. A request reaches RunState as a signal, Step calls the matching
 * operation on m_fileSys, and the same signal returns from a one-tick timer or the static event
 * until the operation reports anything but running. The drive poll is a one-shot timer, re-armed
 * by hand and stopped while an operation goes on. A failed poll leads back to SleepState, where
 * step signals have no effect.
 */
#include "TUSBHostFileSysFsm.h"

#include <string>

#include "TEvt.h"
#include "TUSBHostFileSys.h"
#include "ZpkSignals.h"

namespace {
// InitState subscribes from this table and DeInit unsubscribes from it, so a signal added here is
// covered at both ends.
const QP::QSignal kSignals[] = {USB_DRIVE_DETECT_SIG,    USB_HOST_LEAVE_SIG,      USB_EXPORT_SUMMARY_SIG,
                                USB_HOST_POLL_SIG,       USB_IMPORT_SETTINGS_SIG, USB_EXPORT_DATA_SIG,
                                USB_EXPORT_SETTINGS_SIG, CYCLE_SIG,               REBOOT_SIG};
}

TUSBHostFileSysFsm::TUSBHostFileSysFsm()
    : QP::QActive(Q_STATE_CAST(&TUSBHostFileSysFsm::InitState)),
      m_pollEvt(this, USB_HOST_POLL_SIG, 0),
      m_expDataEvt(this, USB_EXPORT_DATA_SIG, 0),
      m_expSettEvt(this, USB_EXPORT_SETTINGS_SIG, 0),
      m_impSettEvt(this, USB_IMPORT_SETTINGS_SIG, 0),
      m_fileOpInProg(0),
      m_usbDisconnected(1),
      m_fileSys(&fSysG),
      m_nextStepEvt{0, 0, 0},
      m_nextStepQueued(false),
      m_stopped(false) {}

TUSBHostFileSysFsm::~TUSBHostFileSysFsm() {}

QP::QState TUSBHostFileSysFsm::InitState(TUSBHostFileSysFsm* const me, QP::QEvt const* const) {
    for (QP::QSignal sig : kSignals) me->subscribe(sig);
    return Q_TRAN(&TUSBHostFileSysFsm::SleepState);
}

QP::QState TUSBHostFileSysFsm::SleepState(TUSBHostFileSysFsm* const me, QP::QEvt const* const e) {
    // A poll that was already queued can put the object to sleep ahead of a posted step. The flag
    // must be cleared here too, or PostNextStep would refuse to post from then on.
    if (e == &me->m_nextStepEvt) me->m_nextStepQueued = false;
    switch (e->sig) {
        case USB_DRIVE_DETECT_SIG:
            me->m_usbDisconnected = 0;
            return Q_TRAN(&TUSBHostFileSysFsm::RunState);
        case REBOOT_SIG:
            me->DeInit();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

QP::QState TUSBHostFileSysFsm::RunState(TUSBHostFileSysFsm* const me, QP::QEvt const* const e) {
    if (e == &me->m_nextStepEvt) me->m_nextStepQueued = false;
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_pollEvt.armX(kPollTicks, 0);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            // QP asserts when armX meets a timer that is still counting, so none may outlive this
            // state: the next entry arms the poll afresh.
            me->m_pollEvt.disarm();
            me->m_expDataEvt.disarm();
            me->m_expSettEvt.disarm();
            me->m_impSettEvt.disarm();
            return Q_HANDLED();
        case USB_HOST_POLL_SIG:
            if (me->m_fileSys->GetDrvConnStat() == TUSBHostFileSys::DRV_CONNECTED) {
                me->m_pollEvt.armX(kPollTicks, 0);
                return Q_HANDLED();
            }
            me->m_fileSys->DisconnFromDrv();
            // An operation caught between two steps gets no further step to clear this flag.
            me->m_fileOpInProg = 0;
            me->m_usbDisconnected = 1;
            return Q_TRAN(&TUSBHostFileSysFsm::SleepState);
        case USB_EXPORT_DATA_SIG:
            me->Step(me->m_expDataEvt, &TUSBHostFileSys::ExportData, TUSBHostFileSys::ST_EXP_RUNNING);
            return Q_HANDLED();
        case USB_EXPORT_SETTINGS_SIG:
            me->Step(me->m_expSettEvt, &TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING);
            return Q_HANDLED();
        case USB_IMPORT_SETTINGS_SIG:
            me->Step(me->m_impSettEvt, &TUSBHostFileSys::ImportSettings, TUSBHostFileSys::ST_IMP_RUNNING);
            return Q_HANDLED();
        case REBOOT_SIG:
            me->DeInit();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

void TUSBHostFileSysFsm::Step(QP::QTimeEvt& evt, u32 (TUSBHostFileSys::*op)(), u32 running) {
    // A step already queued when the reboot came finds the drive unmounted.
    if (m_stopped) return;
    m_fileOpInProg = 1;
    // Stopped at each step, so that the arming at the end finds the timer idle.
    m_pollEvt.disarm();
    if ((m_fileSys->*op)() == running) {
        if (m_fileSys->IsNextStepAtOnce()) {
            PostNextStep(evt.sig);
        } else {
            evt.armX(kStepTicks, 0);
        }
        return;
    }
    m_fileOpInProg = 0;
    // Watch the drive again, so one pulled after the operation is seen.
    m_pollEvt.armX(kPollTicks, 0);
}

void TUSBHostFileSysFsm::PostNextStep(QP::QSignal sig) {
    // A step asked for again meanwhile joins the one already queued.
    if (m_nextStepQueued) return;
    m_nextStepQueued = true;
    // The signal of a static event may be rewritten only while the event is out of the queue,
    // which the flag ensures.
    m_nextStepEvt.sig = sig;
    post_(&m_nextStepEvt, 0);
}

void TUSBHostFileSysFsm::DeInit() {
    // Set first, for steps still in the queue. The acknowledgement comes last, so the unmount call
    // has returned by the time it is given.
    m_stopped = true;
    m_pollEvt.disarm();
    m_expDataEvt.disarm();
    m_expSettEvt.disarm();
    m_impSettEvt.disarm();
    for (QP::QSignal sig : kSignals) unsubscribe(sig);
    m_fileSys->ForceUnmount();
    m_rebootAck.Acknowledge();
}
