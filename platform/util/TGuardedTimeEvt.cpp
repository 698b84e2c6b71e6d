#include "TGuardedTimeEvt.h"

void TGuardedTimeEvt::Arm(uint32_t nTicks) {
    Disarm();
    armX(nTicks);
    m_live = true;
}

void TGuardedTimeEvt::Disarm() {
    // Not armed any more though not yet handled: it has been posted.
    if (!disarm() && m_live) ++m_stale;
    m_live = false;
}

bool TGuardedTimeEvt::Take() {
    // The queue keeps posting order, so the stale copies come first.
    if (m_stale > 0) {
        --m_stale;
        return false;
    }
    m_live = false;
    return true;
}
