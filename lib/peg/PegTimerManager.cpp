/*
 * Keeps the running timers in a flat list, where owner and id together name a timer, and turns
 * each expiry into a queued message. Owners are held as bare pointers, so their timers must be
 * killed before they go away.
 */
#include "PegTimerManager.h"

#include <algorithm>

#include "PegMessage.h"
#include "PegMessageQueue.h"

void PegTimerManager::Set(PegThing* owner, uint16_t id, uint32_t first, uint32_t period) {
    if (owner == nullptr) return;
    // Tick decrements before it tests, so a stored 0 would wrap round to 4294967295 instead of
    // expiring.
    const uint32_t count = first == 0 ? 1 : first;
    for (Timer& t : m_timers) {
        if (t.owner == owner && t.id == id) {
            t.count = count;
            t.period = period;
            return;
        }
    }
    m_timers.push_back(Timer{owner, id, count, period});
}

void PegTimerManager::Kill(PegThing* owner, uint16_t id) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.owner == owner && t.id == id; }),
                   m_timers.end());
}

void PegTimerManager::KillAll(const PegThing* owner) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.owner == owner; }),
                   m_timers.end());
}

bool PegTimerManager::IsRunning(const PegThing* owner, uint16_t id) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& t) { return t.owner == owner && t.id == id; });
}

uint32_t PegTimerManager::TicksToNext() const {
    uint32_t next = 0;
    for (const Timer& t : m_timers) {
        // Stored counts stay above 0 between ticks, so 0 can mean that no timer has been seen yet.
        if (next == 0 || t.count < next) next = t.count;
    }
    return next;
}

void PegTimerManager::Tick() {
    for (size_t i = 0; i < m_timers.size();) {
        Timer& t = m_timers[i];
        if (--t.count != 0) {
            ++i;
            continue;
        }
        PegMessage m(PM_TIMER, t.owner, t.id);
        m_queue.Fold(m);
        if (t.period != 0) {
            t.count = t.period;
            ++i;
        } else {
            // Erasing moves the following timer into slot i, so i stays put; advancing it would
            // skip that timer's countdown for this tick.
            m_timers.erase(m_timers.begin() + static_cast<long>(i));
        }
    }
}
