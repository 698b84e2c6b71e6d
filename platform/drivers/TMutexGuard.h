#pragma once
#include <pthread.h>

// Holds a driver's mutex for one scope; Ok() is false when the lock failed,
// and then nothing is unlocked.
class TMutexGuard {
public:
    explicit TMutexGuard(pthread_mutex_t& m) : m_m(m), m_ok(pthread_mutex_lock(&m) == 0) {}
    ~TMutexGuard() {
        if (m_ok) pthread_mutex_unlock(&m_m);
    }
    TMutexGuard(const TMutexGuard&) = delete;
    TMutexGuard& operator=(const TMutexGuard&) = delete;
    bool Ok() const { return m_ok; }

private:
    pthread_mutex_t& m_m;
    bool m_ok;
};
