/*
 * Gives a state machine a ring buffer of event pointers and a thread that takes events out one at
 * a time and dispatches them. Posters fill the ring under the framework's mutex and wake the
 * thread through its semaphore after releasing it; handlers run without the mutex, so they may
 * post themselves. A pooled event gains a reference when queued and loses it through QF::gc after
 * its dispatch. A driven object uses the same ring, but its caller does the dispatching.
 */
#include "QActive.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>

#include "QAssert.h"
#include "QF.h"
#include "QFPrivate.h"

namespace {
const char* const kModule = "'QActive'";
}  // namespace

namespace QP {

QActive::QActive(QStateHandler const initial) : QHsm(initial) { sem_init(&m_wake, 0, 0); }

QActive::~QActive() { sem_destroy(&m_wake); }

// Reading and clearing the flag in one locked step lets a single poster see true per sleep, so the
// semaphore is not raised twice for one wait.
bool QActive::takeWaiterLocked() {
    const bool waiting = m_waiting;
    m_waiting = false;
    return waiting;
}

void QActive::start(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, void* stkSto,
                    uint_fast16_t, char const* name, QEvt const* ie) {
    if (stkSto != nullptr || !attach(prio, qSto, qLen, false)) {
        return;
    }
    // The object is already registered, so events posted during the initial transition queue up,
    // and no thread exists yet that could dispatch them alongside it.
    init(ie);

    // Set before the thread exists: get_ returns null for a stopped object with an empty queue,
    // and the thread would end at once.
    m_running = true;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (QF::realTimeThreads()) {
        // Real-time FIFO at the object's priority, set explicitly: a thread
        // would otherwise inherit the normal scheduling of the one that
        // starts it. Without the right to it the create fails and the
        // thread starts below with the default scheduling.
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
        sched_param sp{};
        // With Linux's FIFO maximum of 99, prio 1 becomes 34 and prio 20 becomes 53, which leaves
        // the top for the tick thread.
        sp.sched_priority = sched_get_priority_max(SCHED_FIFO) - 66 + static_cast<int>(prio);
        if (sp.sched_priority < sched_get_priority_min(SCHED_FIFO)) {
            sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
        }
        pthread_attr_setschedparam(&attr, &sp);
    }
    pthread_t th;
    int err = pthread_create(&th, &attr, &QActive::threadMain, this);
    pthread_attr_destroy(&attr);
    if (err != 0) {
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        err = pthread_create(&th, &attr, &QActive::threadMain, this);
        pthread_attr_destroy(&attr);
        if (err != 0) {
            m_running = false;
            {
                std::lock_guard<std::mutex> lock(QF::mutex());
                // No thread will ever set this, so a later stopAndJoin must not wait for it.
                m_threadDone = true;
            }
            QF::unregisterActive(this);
            Q_FAIL(kModule);
            return;
        }
    }
    // Linux refuses names longer than 15 characters; the failure is reported, but the thread is
    // already running and keeps going.
    if (pthread_setname_np(th, name) != 0) {
        Q_FAIL(kModule);
    }
}

bool QActive::attach(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, bool driven) {
    if (qSto == nullptr || qLen == 0 || prio == 0 || prio > QF::kMaxActive) {
        return Q_FAIL(kModule);
    }
    {
        std::lock_guard<std::mutex> lock(QF::mutex());
        if (detail::fw().active[prio] != nullptr) {
            return Q_FAIL(kModule);
        }
        m_ring = qSto;
        m_len = qLen;
        m_head = 0;
        m_count = 0;
        m_prio = prio;
        m_threadDone = driven;  // a driven object has no thread to wait for
    }
    // registerActive locks the same non-recursive mutex, so the block above has to end first.
    QF::registerActive(this);
    return true;
}

void QActive::startDriven(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, QEvt const* ie) {
    if (!attach(prio, qSto, qLen, true)) {
        return;
    }
    init(ie);
    m_running = true;
}

unsigned QActive::dispatchQueued() {
    unsigned n = 0;
    // Each event is taken under its own short lock, and the loop runs until the queue is empty, so
    // events posted by the handlers are counted too.
    for (QEvt const* e = tryGet_(); e != nullptr; e = tryGet_()) {
        dispatch(e);
        QF::gc(e);
        ++n;
    }
    return n;
}

bool QActive::dispatchOne() {
    QEvt const* e = tryGet_();
    if (e == nullptr) return false;
    dispatch(e);
    QF::gc(e);
    return true;
}

void QActive::stopDriven() {
    // The dropped events go through gc so that their references are given up and their pool blocks
    // return.
    for (QEvt const* e = tryGet_(); e != nullptr; e = tryGet_()) QF::gc(e);
    m_running = false;
    QF::unregisterActive(this);
}

QEvt const* QActive::tryGet_() {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return takeLocked();
}

void* QActive::threadMain(void* arg) {
    QActive* const me = static_cast<QActive*>(arg);
    for (;;) {
        QEvt const* e = me->get_();
        if (e == nullptr) {
            break;
        }
        me->dispatch(e);
        QF::gc(e);
        // A stop takes effect after the current event, and events still in the ring are not
        // dispatched.
        if (!me->m_running) {
            break;
        }
    }
    // Leaving the framework comes before m_threadDone, because stopAndJoin takes that flag as
    // proof that it has happened.
    QF::unregisterActive(me);
    {
        std::lock_guard<std::mutex> lock(QF::mutex());
        me->m_threadDone = true;
    }
    me->m_done.notify_all();
    return nullptr;
}

QEvt const* QActive::get_() {
    std::unique_lock<std::mutex> lock(QF::mutex());
    while (m_count == 0 && m_running) {
        // The flag is set before the lock is released, so a poster arriving before sem_wait raises
        // the semaphore and the wait returns at once; no wake-up is lost.
        m_waiting = true;
        lock.unlock();
        while (sem_wait(&m_wake) != 0 && errno == EINTR) {
        }
        lock.lock();
    }
    // Whoever woke the thread has cleared m_waiting.
    return takeLocked();
}

QEvt const* QActive::takeLocked() {
    if (m_count == 0) {
        return nullptr;
    }
    QEvt const* e = m_ring[m_head];
    m_head = static_cast<uint_fast16_t>((m_head + 1) % m_len);
    --m_count;
    return e;
}

bool QActive::holdsLocked(QSignal const sig) const {
    for (uint_fast16_t i = 0; i < m_count; ++i) {
        if (m_ring[(m_head + i) % m_len]->sig == sig) {
            return true;
        }
    }
    return false;
}

// The caller holds the mutex and has checked for a free slot. With length 4, head 3 and count 2,
// the back slot is (3 + 2) % 4 = 1 and the front slot (3 + 4 - 1) % 4 = 2. Static events carry no
// reference count.
bool QActive::pushLocked(QEvt const* e, bool front) {
    if (e->poolId_ != 0) {
        ++const_cast<QEvt*>(e)->refCtr_;
    }
    if (front) {
        m_head = static_cast<uint_fast16_t>((m_head + m_len - 1) % m_len);
        m_ring[m_head] = e;
    } else {
        m_ring[(m_head + m_count) % m_len] = e;
    }
    ++m_count;
    return true;
}

bool QActive::post_(QEvt const* const e, uint_fast16_t const margin) {
    if (detail::isDroppable(e)) {
        return false;
    }
    bool overflow = false;
    bool queued = false;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(QF::mutex());
        if (m_ring == nullptr) {
            overflow = margin == 0;
        } else {
            const uint_fast16_t nFree = static_cast<uint_fast16_t>(m_len - m_count);
            // With 3 slots free, margin 2 queues the event and leaves 2, while margin 3 refuses
            // it.
            if (nFree > margin) {
                queued = pushLocked(e, false);
                wake = takeWaiterLocked();
            } else {
                overflow = margin == 0;
            }
        }
    }
    // Woken after the lock is given back: woken under it, the object's
    // thread would at once block on the lock its poster still holds.
    if (wake) {
        sem_post(&m_wake);
    }
    if (queued) {
        return true;
    }
    if (overflow) {
        Q_FAIL(kModule);
    }
    // Not queued: recycle it unless somebody else holds it.
    if (e->refCtr_ == 0) {
        // While a pooled event is being published, publishTo's own reference keeps the count above
        // 0, so one refusal does not take it from the remaining subscribers.
        QF::gc(e);
    }
    return false;
}

void QActive::postLIFO(QEvt const* const e) {
    if (detail::isDroppable(e)) {
        return;
    }
    bool queued = false;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(QF::mutex());
        // There is no margin here: a full or missing queue raises the assertion below.
        if (m_ring != nullptr && m_count < m_len) {
            queued = pushLocked(e, true);
            wake = takeWaiterLocked();
        }
    }
    if (wake) {
        sem_post(&m_wake);
    }
    if (queued) {
        return;
    }
    Q_FAIL(kModule);
    if (e->refCtr_ == 0) {
        QF::gc(e);
    }
}

uint_fast16_t QActive::queueUsed() const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    return m_count;
}

void QActive::subscribe(QSignal const sig) const {
    {
        std::lock_guard<std::mutex> lock(QF::mutex());
        auto& s = detail::fw();
        if (s.subscr != nullptr && sig >= Q_USER_SIG && sig < s.maxSignal && m_prio != 0) {
            // Priority p owns bit p - 1, so priority 5 sets the value 16.
            s.subscr[sig] |= QSubscrList(1) << (m_prio - 1);
            return;
        }
    }
    Q_FAIL(kModule);
}

void QActive::unsubscribe(QSignal const sig) const {
    std::lock_guard<std::mutex> lock(QF::mutex());
    auto& s = detail::fw();
    if (s.subscr == nullptr || sig >= s.maxSignal || m_prio == 0) {
        return;
    }
    s.subscr[sig] &= ~(QSubscrList(1) << (m_prio - 1));
}

void QActive::unsubscribeAll() const {
    for (QSignal sig = Q_USER_SIG; sig < detail::fw().maxSignal; ++sig) {
        unsubscribe(sig);
    }
}

void QActive::stopAndJoin() {
    std::unique_lock<std::mutex> lock(QF::mutex());
    m_running = false;
    if (takeWaiterLocked()) {
        sem_post(&m_wake);
    }
    // Waiting releases the mutex, which the thread needs in order to unregister and set the flag.
    // The wait gives up after two seconds.
    m_done.wait_for(lock, std::chrono::seconds(2), [this] { return m_threadDone; });
}

}  // namespace QP
