/*
 * Keeps armed time events in one linked list of the framework state, each with an absolute due
 * tick. The methods that arm, disarm or query take the framework's lock, and arming and rearming
 * share a helper that needs it held. The list links the objects themselves, so destruction disarms
 * first.
 */
#include "QTimeEvt.h"

#include "QF.h"
#include "QFPrivate.h"

namespace QP {

QTimeEvt::QTimeEvt(QActive* const act, QSignal const sig, uint_fast8_t const) : QEvt{sig, 0, 0}, m_act(act) {}

QTimeEvt::~QTimeEvt() { (void)disarm(); }

void QTimeEvt::armLocked(uint32_t const nTicks) {
    auto& s = detail::fw();
    // At tick 100, 5 ticks give 105, while 0 counts as 1 and gives 101.
    m_due = s.ticks.load(std::memory_order_relaxed) + (nTicks == 0 ? 1 : nTicks);
    // The tick looks at the list only when its earliest event is due.
    if (s.timeEvts == nullptr || static_cast<int32_t>(m_due - s.nextDue) < 0) {
        s.nextDue = m_due;
    }
    // An armed event is already in the list; linking it again would close the list into a loop.
    if (!m_armed) {
        m_armed = true;
        m_next = s.timeEvts;
        s.timeEvts = this;
    }
}

void QTimeEvt::armX(uint32_t const nTicks, uint32_t const interval) {
    std::lock_guard<std::mutex> lock(QF::mutex());
    m_interval = interval;
    armLocked(nTicks);
}

bool QTimeEvt::disarm() {
    std::lock_guard<std::mutex> lock(QF::mutex());
    if (!m_armed) {
        return false;
    }
    for (QTimeEvt** link = &detail::fw().timeEvts; *link != nullptr; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
    m_armed = false;
    return true;
}

bool QTimeEvt::rearm(uint32_t const nTicks) {
    std::lock_guard<std::mutex> lock(QF::mutex());
    const bool was = m_armed;
    // The interval stays as the last armX left it.
    armLocked(nTicks);
    return was;
}

uint32_t QTimeEvt::ctr() const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return m_armed ? m_due - detail::fw().ticks.load(std::memory_order_relaxed) : 0;
}

bool QTimeEvt::isArmed() const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return m_armed;
}

}  // namespace QP
