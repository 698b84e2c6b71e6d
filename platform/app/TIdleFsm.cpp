/*
 * Gathers bursts of change notices into single runs of an upkeep function, as a QP active object.
 * A notice arms a one-shot timer unless a run is already pending, and the time-out runs the upkeep
 * and clears the pending flag. The reboot signal drops pending work, ends the subscriptions and
 * acknowledges.
 */
#include "TIdleFsm.h"

#include "TDiskManger.h"
#include "TFileSystem.h"
#include "ZpkSignals.h"

namespace {
constexpr u32 kFirstUpkeepTicks = 1;
constexpr u32 kBurstTicks = 5;  // counted from the first notice of a burst
const QP::QSignal kSubscriptions[] = {FILESYS_UPDATE_SIG, IDLE_FLUSH_TIMEOUT_SIG, PGM_CHANGED_SIG,
                                      MFG_SETTINGS_CHANGED_SIG, GEN_SETTINGS_CHANGED_SIG, REBOOT_SIG};
}  // namespace

// A null upkeep falls back to TFileSystem::Update, so m_upkeep can be called without a check.
TIdleFsm::TIdleFsm(UpkeepFn upkeep)
    : QP::QActive(Q_STATE_CAST(&TIdleFsm::InitState)),
      m_upkeep(upkeep != nullptr ? upkeep : &TFileSystem::Update),
      m_flushEvt(this, IDLE_FLUSH_TIMEOUT_SIG, 0),
      m_updatePending(0) {}

void TIdleFsm::RequestUpkeep(u32 ticks) {
    // A pending run is not postponed: with notices at ticks 0 and 3, the upkeep is still due at
    // tick 5.
    if (m_updatePending == 0) {
        m_updatePending = 1;
        m_flushEvt.armX(ticks, 0);
    }
}

QP::QState TIdleFsm::InitState(TIdleFsm* const me, QP::QEvt const* const) {
    for (QP::QSignal sig : kSubscriptions) {
        me->subscribe(sig);
    }
    return Q_TRAN(&TIdleFsm::RunState);
}

QP::QState TIdleFsm::RunState(TIdleFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->RequestUpkeep(kFirstUpkeepTicks);
            // This start got this far: confirm it to the boot loader.
            diskG.SetBootStatus(0);
            diskG.SetUpdateEnvFlag(0);
            return Q_HANDLED();
        case PGM_CHANGED_SIG:
        case GEN_SETTINGS_CHANGED_SIG:
        case MFG_SETTINGS_CHANGED_SIG:
        case FILESYS_UPDATE_SIG:
            me->RequestUpkeep(kBurstTicks);
            return Q_HANDLED();
        case IDLE_FLUSH_TIMEOUT_SIG:
            // A time-out already queued when the reboot disarms the timer still arrives; the
            // cleared flag makes it do nothing.
            if (me->m_updatePending != 0) {
                me->m_upkeep();
                me->m_updatePending = 0;
            }
            return Q_HANDLED();
        case REBOOT_SIG:
            me->m_flushEvt.disarm();
            me->m_updatePending = 0;
            for (QP::QSignal sig : kSubscriptions) {
                me->unsubscribe(sig);
            }
            me->m_rebootAck.Acknowledge();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
