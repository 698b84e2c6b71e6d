#pragma once
#include <pthread.h>

// A detached reader thread that blocks in reads. Its owner stops it by
// clearing its own running flag and calling Stop, which interrupts the
// blocking call with a signal of its own (again, until the thread has
// left), so the body sees the flag and returns. The thread reports its
// end, so Stop returns once it is gone and the owner may then close the
// descriptors it read from. The body must check its running flag whenever
// a blocking call ends with EINTR.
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

    // The signal that interrupts a reader; its handler does nothing and
    // does not restart the interrupted call.
    static int WakeSignal();

private:
    static void* Main(void* self);

    pthread_t m_thread;
    pthread_mutex_t m_lock;
    pthread_cond_t m_gone;
    bool m_alive;
    BodyT m_body;
    void* m_arg;
};
