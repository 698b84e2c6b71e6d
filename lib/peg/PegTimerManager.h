#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class PegThing;
class PegMessageQueue;

// The toolkit's timers, counted in toolkit ticks. Each tick counts every
// timer down; an expired timer folds a PM_TIMER message (target = owner,
// iData = timer id) into the queue and reloads when it is periodic.
class PegTimerManager {
public:
    explicit PegTimerManager(PegMessageQueue& queue) : m_queue(queue) {}

    // Starts or restarts the owner's timer; first 0 counts as 1 tick.
    void Set(PegThing* owner, uint16_t id, uint32_t first, uint32_t period);
    void Kill(PegThing* owner, uint16_t id);
    void KillAll(const PegThing* owner);
    void Tick();
    size_t Count() const { return m_timers.size(); }
    // Ticks until the first timer expires; 0 when none runs.
    uint32_t TicksToNext() const;
    bool IsRunning(const PegThing* owner, uint16_t id) const;

private:
    struct Timer {
        PegThing* owner;
        uint16_t id;
        uint32_t count;
        uint32_t period;
    };

    PegMessageQueue& m_queue;
    std::vector<Timer> m_timers;
};
