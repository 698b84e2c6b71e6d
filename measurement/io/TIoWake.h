#pragma once
#include <atomic>

#include "Types.h"

// When an I/O object refreshes again: a wake-up posted while it sleeps (at
// most one queued), or one more cycle when a refresh is asked for while it
// runs. Called from any thread.
class TIoWake {
public:
    // Nothing before the object's first start; true when the caller posts
    // the wake-up (asleep, none queued), else one more cycle is noted.
    bool Request();
    // The wake-up is queued now; false when one already was.
    bool Queue() { return !m_queued.exchange(true); }
    void Taken() { m_queued.store(false); }
    void SetAsleep(bool asleep) { m_asleep.store(asleep); }
    void SetStarted(bool started) { m_started.store(started); }
    bool IsStarted() const { return m_started.load(); }
    void SetAgain() { m_again.store(1); }
    void ClearAgain() { m_again.store(0); }
    // Whether one more cycle was asked for; clears the request.
    bool TakeAgain() { return m_again.exchange(0) != 0; }

private:
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_asleep{false};
    std::atomic<bool> m_queued{false};
    std::atomic<u8> m_again{0};
};
