#include "QTimeEvt.h"

#include "QF.h"
#include "QFPrivate.h"

namespace QP {

QTimeEvt::QTimeEvt(QActive* const act, QSignal const sig, uint_fast8_t const) : QEvt{sig, 0, 0}, m_act(act) {}

QTimeEvt::~QTimeEvt() { (void)disarm(); }

void QTimeEvt::armX(uint32_t const nTicks, uint32_t const interval) {
    std::lock_guard<std::mutex> lock(QF::mutex());
    m_ctr = nTicks == 0 ? 1 : nTicks;
    m_interval = interval;
    if (!m_armed) {
        m_armed = true;
        m_next = detail::fw().timeEvts;
        detail::fw().timeEvts = this;
    }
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
    m_ctr = 0;
    return true;
}

bool QTimeEvt::rearm(uint32_t const nTicks) {
    std::lock_guard<std::mutex> lock(QF::mutex());
    const bool was = m_armed;
    m_ctr = nTicks == 0 ? 1 : nTicks;
    if (!m_armed) {
        m_armed = true;
        m_next = detail::fw().timeEvts;
        detail::fw().timeEvts = this;
    }
    return was;
}

uint32_t QTimeEvt::ctr() const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return m_armed ? m_ctr : 0;
}

bool QTimeEvt::isArmed() const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return m_armed;
}

}  // namespace QP
