#pragma once
#include <pthread.h>

// A detached reader thread that blocks in reads and is ended by
// cancellation. It reports its own end, so Stop cancels it only while it
// exists and returns once it is gone: its owner may then close the
// descriptors it read from.
class TReaderThread {
public:
    enum StartResultT { STARTED = 0, CREATE_FAILED, DETACH_FAILED, NAME_FAILED };
    typedef void (*BodyT)(void* arg);

    TReaderThread();
    ~TReaderThread();
    TReaderThread(const TReaderThread&) = delete;
    TReaderThread& operator=(const TReaderThread&) = delete;

    // Creates, detaches and names the thread, stopping at the first step
    // that fails (a thread that was created keeps running).
    StartResultT Start(BodyT body, void* arg, const char* name);
    void Stop();
    bool IsAlive();
    pthread_t Handle() const { return m_thread; }

private:
    static void* Main(void* self);
    static void Exited(void* self);

    pthread_t m_thread;
    pthread_mutex_t m_lock;
    pthread_cond_t m_gone;
    bool m_alive;
    BodyT m_body;
    void* m_arg;
};
