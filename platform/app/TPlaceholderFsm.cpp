/*
 * Waits in one state until a reboot is published, then answers it with this object's own
 * acknowledgement.
 */
#include "TPlaceholderFsm.h"

#include "ZpkSignals.h"

TPlaceholderFsm::TPlaceholderFsm(const char* name)
    : QP::QActive(Q_STATE_CAST(&TPlaceholderFsm::InitState)), m_name(name) {}

QP::QState TPlaceholderFsm::InitState(TPlaceholderFsm* const me, QP::QEvt const* const) {
    me->subscribe(REBOOT_SIG);
    return Q_TRAN(&TPlaceholderFsm::RunState);
}

QP::QState TPlaceholderFsm::RunState(TPlaceholderFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case REBOOT_SIG:
            // Unsubscribing first means that a repeated request published later no longer reaches
            // this object.
            me->unsubscribeAll();
            me->m_rebootAck.Acknowledge();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
