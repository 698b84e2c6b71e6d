#pragma once
#include <cstdint>

#include "QTimeEvt.h"

// A one-shot time event that knows its own stale copies. One disarmed after
// it had already run out is still in its owner's queue, and a handler that
// takes it for the new arming acts on the wrong wait (a poll that reads the
// port while the reply it would clobber waits behind it). Arm, Disarm and
// Take are called on the owner's thread only; Take says whether the event
// being handled is the one armed last.
class TGuardedTimeEvt : public QP::QTimeEvt {
public:
    TGuardedTimeEvt(QP::QActive* act, QP::QSignal sig) : QP::QTimeEvt(act, sig) {}

    void Arm(uint32_t nTicks);
    void Disarm();
    bool Take();

private:
    bool m_live = false;    // armed and not yet handled
    uint32_t m_stale = 0;   // disarmed copies still in the queue
};
