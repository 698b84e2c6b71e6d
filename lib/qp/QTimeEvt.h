#pragma once
#include <cstdint>

#include "QEvt.h"

namespace QP {

class QActive;

// A time event posts itself to its owner when its tick count runs out.
class QTimeEvt : public QEvt {
public:
    QTimeEvt(QActive* const act, QSignal const sig, uint_fast8_t const tickRate = 0);
    ~QTimeEvt();

    // Arms for nTicks ticks; interval 0 makes it one-shot. Arming an armed
    // event restarts it.
    void armX(uint32_t const nTicks, uint32_t const interval = 0);
    // Returns whether it was armed.
    bool disarm();
    // Restarts the count; returns whether it was armed (it is armed after).
    bool rearm(uint32_t const nTicks);
    uint32_t ctr() const;
    bool isArmed() const;

private:
    friend class QF;
    // Arms for nTicks from now; the caller holds the framework's lock.
    void armLocked(uint32_t nTicks);

    QActive* m_act;
    uint32_t m_due = 0;  // the tick count it fires at
    uint32_t m_interval = 0;
    QTimeEvt* m_next = nullptr;
    QTimeEvt* m_dueNext = nullptr;  // the chain of one tick's due events
    bool m_armed = false;
};

}  // namespace QP
