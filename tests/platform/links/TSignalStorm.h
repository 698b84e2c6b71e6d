#pragma once
#include <atomic>
#include <thread>

// Interrupts every thread of the test process about once a millisecond with
// a signal whose handler does nothing and does not restart system calls,
// as the unit's 1 ms time base signal would in a thread that takes it.
class TSignalStorm {
public:
    TSignalStorm();
    ~TSignalStorm();
    unsigned long Sent() const { return m_sent; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_sent{0};
    std::thread m_thread;
};
