#include "TReaderThread.h"

TReaderThread::TReaderThread()
    : m_thread(),
      m_lock(PTHREAD_MUTEX_INITIALIZER),
      m_gone(PTHREAD_COND_INITIALIZER),
      m_alive(false),
      m_body(nullptr),
      m_arg(nullptr) {}

TReaderThread::~TReaderThread() { Stop(); }

TReaderThread::StartResultT TReaderThread::Start(BodyT body, void* arg, const char* name) {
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
    if (m_alive && !pthread_equal(m_thread, pthread_self())) {
        pthread_cancel(m_thread);
        while (m_alive) pthread_cond_wait(&m_gone, &m_lock);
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
    pthread_cleanup_push(&Exited, self);
    self->m_body(self->m_arg);
    pthread_cleanup_pop(1);
    return nullptr;
}

void TReaderThread::Exited(void* arg) {
    TReaderThread* self = static_cast<TReaderThread*>(arg);
    pthread_mutex_lock(&self->m_lock);
    self->m_alive = false;
    pthread_cond_broadcast(&self->m_gone);
    pthread_mutex_unlock(&self->m_lock);
}
