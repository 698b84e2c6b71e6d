/*
 * Runs a caller's function on a detached thread and still lets the owner wait for its end. Start
 * installs the signal handler and creates the thread; Stop signals it until Main, once the body
 * has returned, clears m_alive and broadcasts m_gone. If the body never returns, Stop does not
 * either.
 */
#include "TReaderThread.h"

#include <signal.h>
#include <time.h>

#include <cstring>
#include <mutex>

namespace {

// An ignored signal would not interrupt a blocking call, and the default action would end the
// process, so an empty handler is needed.
void Nothing(int) {}

void InstallWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof(sa));
        sa.sa_handler = &Nothing;
        sigemptyset(&sa.sa_mask);
        sigaction(TReaderThread::WakeSignal(), &sa, nullptr);
    });
}

}  // namespace

int TReaderThread::WakeSignal() { return SIGRTMIN + 2; }

TReaderThread::TReaderThread()
    : m_thread(),
      m_lock(PTHREAD_MUTEX_INITIALIZER),
      m_gone(PTHREAD_COND_INITIALIZER),
      m_alive(false),
      m_body(nullptr),
      m_arg(nullptr) {}

TReaderThread::~TReaderThread() { Stop(); }

TReaderThread::StartResultT TReaderThread::Start(BodyT body, void* arg, const char* name) {
    InstallWakeHandler();
    // Held until m_alive is set: a body that returns at once waits in Main, so its false cannot be
    // overwritten by true.
    pthread_mutex_lock(&m_lock);
    if (m_alive) {
        pthread_mutex_unlock(&m_lock);
        return STARTED;
    }
    m_body = body;
    m_arg = arg;
    StartResultT result = STARTED;
    if (pthread_create(&m_thread, nullptr, &Main, this) != 0) {
        result = CREATE_FAILED;
    } else {
        m_alive = true;
        if (pthread_detach(m_thread) != 0) {
            result = DETACH_FAILED;
        } else if (pthread_setname_np(m_thread, name) != 0) {
            result = NAME_FAILED;
        }
    }
    pthread_mutex_unlock(&m_lock);
    return result;
}

void TReaderThread::Stop() {
    pthread_mutex_lock(&m_lock);
    // The reader itself would wait here for its own end, so for it Stop returns at once.
    if (!pthread_equal(m_thread, pthread_self())) {
        // The thread cannot leave while the lock is held, so it exists
        // whenever it is signalled. A signal that comes just before its
        // blocking call starts is missed: signal again until it is gone.
        while (m_alive) {
            pthread_kill(m_thread, WakeSignal());
            struct timespec until;
            clock_gettime(CLOCK_REALTIME, &until);
            until.tv_nsec += 10 * 1000 * 1000;
            // tv_nsec must stay below one second: 995 ms plus 10 ms becomes the next second and 5
            // ms.
            if (until.tv_nsec >= 1000000000L) {
                until.tv_nsec -= 1000000000L;
                ++until.tv_sec;
            }
            // The wait releases m_lock, which Main needs to report the end.
            pthread_cond_timedwait(&m_gone, &m_lock, &until);
        }
    }
    pthread_mutex_unlock(&m_lock);
}

bool TReaderThread::IsAlive() {
    pthread_mutex_lock(&m_lock);
    const bool alive = m_alive;
    pthread_mutex_unlock(&m_lock);
    return alive;
}

void* TReaderThread::Main(void* arg) {
    TReaderThread* self = static_cast<TReaderThread*>(arg);
    self->m_body(self->m_arg);
    pthread_mutex_lock(&self->m_lock);
    self->m_alive = false;
    // Comes before the unlock, because after that Stop may return and the object may be destroyed.
    pthread_cond_broadcast(&self->m_gone);
    pthread_mutex_unlock(&self->m_lock);
    return nullptr;
}
