/*
 * Holds the framework's shared state behind one mutex: the event pool, the subscriber sets, the
 * armed time events and the table of active objects. An event leaves the pool, travels through the
 * objects' rings with a reference count, and gc puts it back when its last holder is done. init
 * clears this state, so psInit, poolInit and the objects' starts must come after it. run then
 * calls the clock tick on its own thread until stop is requested, and joins the objects. The mutex
 * is not recursive, so code holding it must not call functions that lock it.
 */
#include "QF.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "QActive.h"
#include "QAssert.h"
#include "QFPrivate.h"
#include "QTimeEvt.h"

namespace {
const char* const kModule = "'QF'";
}  // namespace

namespace QP {

bool QF::s_realTimeTick = true;
bool QF::s_realTimeThreads = false;

namespace detail {
// Built on first use, so the state is ready even for calls made while other static objects are
// being constructed.
FrameworkState& fw() {
    static FrameworkState s;
    return s;
}
// Covers both failed outcomes of newX_: null when a margin was given, and the marked scratch event
// otherwise.
bool isDroppable(QEvt const* e) { return e == nullptr || e->poolId_ == kScratchPoolId; }
}  // namespace detail

using detail::fw;

std::mutex& QF::mutex() {
    static std::mutex m;
    return m;
}

// stopRequested is left alone so that an earlier stop still counts, while the tick phase is reset
// and has to be set after this call.
void QF::init() {
    std::lock_guard<std::mutex> lock(mutex());
    auto& s = fw();
    for (auto& a : s.active) {
        a = nullptr;
    }
    s.timeEvts = nullptr;
    s.subscr = nullptr;
    s.maxSignal = 0;
    s.poolSto = nullptr;
    s.freeList = nullptr;
    s.nFree = s.nMin = s.nBlocks = 0;
    s.ticksPerSec = 100;
    s.ticks = 0;
    s_tickPhased = false;
}

void QF::psInit(QSubscrList* const subscrSto, uint_fast16_t const maxSignal) {
    std::lock_guard<std::mutex> lock(mutex());
    // The table is used in place, so it needs maxSignal entries and must outlive the framework's
    // use of it.
    fw().subscr = subscrSto;
    fw().maxSignal = maxSignal;
    for (uint_fast16_t i = 0; i < maxSignal; ++i) {
        subscrSto[i] = 0;
    }
}

void QF::poolInit(void* const poolSto, uint_fast32_t const poolSize, uint_fast16_t const evtSize) {
    std::lock_guard<std::mutex> lock(mutex());
    auto& s = fw();
    if (evtSize < sizeof(void*) && evtSize < sizeof(QEvt)) {
        Q_FAIL(kModule);
        return;
    }
    // Blocks must hold a free-list link; 8-byte events do on every target.
    const uint_fast16_t block = evtSize < sizeof(void*) ? sizeof(void*) : evtSize;
    s.poolSto = static_cast<uint8_t*>(poolSto);
    s.blockSize = block;
    s.nBlocks = static_cast<uint_fast16_t>(poolSize / block);
    s.freeList = nullptr;
    // Linking from the last block to the first makes the list start at the lowest address. A free
    // block stores the link in its own first bytes. A pool of 100 bytes with 8-byte blocks yields
    // 12 blocks, and 4 bytes stay unused.
    for (uint_fast16_t i = s.nBlocks; i > 0; --i) {
        void* b = s.poolSto + (i - 1) * block;
        std::memcpy(b, &s.freeList, sizeof(void*));
        s.freeList = b;
    }
    s.nFree = s.nMin = s.nBlocks;
}

QEvt* QF::newX_(uint_fast16_t const evtSize, uint_fast16_t const margin, QSignal const sig) {
    thread_local uint64_t scratch[4];
    bool exhausted = false;
    QEvt* e = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto& s = fw();
        // A margin of 2 keeps the last two blocks back for callers that ask with a smaller margin.
        if (evtSize <= s.blockSize && s.freeList != nullptr && s.nFree > margin) {
            void* b = s.freeList;
            std::memcpy(&s.freeList, b, sizeof(void*));
            --s.nFree;
            if (s.nFree < s.nMin) {
                s.nMin = s.nFree;
            }
            std::memset(b, 0, s.blockSize);
            e = static_cast<QEvt*>(b);
            e->sig = sig;
            e->poolId_ = 1;
            e->refCtr_ = 0;
        } else if (margin == 0) {
            exhausted = true;
        }
    }
    if (exhausted) {
        Q_FAIL(kModule);
        // The caller gets a writable event even now, so it can fill it in without a null test;
        // posting and publishing drop it by its pool id. The buffer is per thread and is reused by
        // the thread's next failure.
        std::memset(scratch, 0, sizeof(scratch));
        e = reinterpret_cast<QEvt*>(scratch);
        e->sig = sig;
        e->poolId_ = detail::kScratchPoolId;
    }
    return e;
}

void QF::gc(QEvt const* const e) {
    if (e == nullptr || e->poolId_ == 0 || detail::isDroppable(e)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex());
    QEvt* me = const_cast<QEvt*>(e);
    // A pooled event published to two queues counts 3 with the publisher, and three gc calls take
    // it to 2, to 1 and back to the pool, in whatever order they come. A count of 0 is an event
    // that was never queued, which is freed directly.
    if (me->refCtr_ > 1) {
        --me->refCtr_;
        return;
    }
    auto& s = fw();
    std::memcpy(me, &s.freeList, sizeof(void*));
    s.freeList = me;
    ++s.nFree;
}

void QF::publish_(QEvt const* const e, uint_fast16_t const margin) { publishTo(e, margin, false); }

void QF::publishOnce_(QEvt const* const e) { publishTo(e, 0, true); }

// Copies the subscriber set under the lock, then posts from the highest priority down without it,
// since post_ locks for itself. With once, an object that already has an event of this signal
// waiting is passed over.
void QF::publishTo(QEvt const* const e, uint_fast16_t const margin, bool const once) {
    if (detail::isDroppable(e)) {
        return;
    }
    QSubscrList set = 0;
    bool badSignal = false;
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto& s = fw();
        if (s.subscr == nullptr || e->sig >= s.maxSignal) {
            badSignal = true;
        } else {
            set = s.subscr[e->sig];
            // Held by the publisher until every subscriber has it.
            if (e->poolId_ != 0) {
                ++const_cast<QEvt*>(e)->refCtr_;
            }
        }
    }
    if (badSignal) {
        Q_FAIL(kModule);
        if (e->refCtr_ == 0) {
            gc(e);
        }
        return;
    }
    for (int prio = 64; prio >= 1; --prio) {
        if ((set & (QSubscrList(1) << (prio - 1))) == 0) {
            continue;
        }
        QActive* a;
        bool held = false;
        {
            std::lock_guard<std::mutex> lock(mutex());
            // Looked up anew for each priority, because an object may have left since the set was
            // copied.
            a = fw().active[prio];
            held = once && a != nullptr && a->holdsLocked(e->sig);
        }
        if (a != nullptr && !held) {
            a->post_(e, margin);
        }
    }
    // Gives up the publisher's reference, which also recycles an event that no queue accepted.
    gc(e);
}

void QF::tickX_(uint_fast8_t const) {
    // Every event due in this tick is posted, however many there are, in
    // the list's order.
    QTimeEvt* due = nullptr;
    QTimeEvt** dueTail = &due;
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto& s = fw();
        // Under the lock, so that an event armed during a tick counts it or
        // not, never half.
        const uint32_t now = s.ticks.load(std::memory_order_relaxed) + 1;
        s.ticks.store(now);
        // The signed difference survives the counter's wrap: now 5 against a due time of
        // 0xFFFFFFFE gives 7, so it is due. This holds while the two are less than 2^31 ticks
        // apart.
        if (s.timeEvts == nullptr || static_cast<int32_t>(now - s.nextDue) < 0) {
            return;
        }
        bool any = false;
        uint32_t next = 0;
        // Walking by the address of the link lets a one-shot event be unlinked without tracking
        // its predecessor.
        QTimeEvt** link = &s.timeEvts;
        while (*link != nullptr) {
            QTimeEvt* t = *link;
            if (static_cast<int32_t>(now - t->m_due) < 0) {
                // The earliest due time among the events that stay armed becomes nextDue, which
                // lets later ticks skip the walk.
                if (!any || static_cast<int32_t>(t->m_due - next) < 0) next = t->m_due;
                any = true;
                link = &t->m_next;
                continue;
            }
            if (t->m_interval != 0) {
                t->m_due = now + t->m_interval;
                if (!any || static_cast<int32_t>(t->m_due - next) < 0) next = t->m_due;
                any = true;
                link = &t->m_next;
            } else {
                t->m_armed = false;
                *link = t->m_next;
                t->m_next = nullptr;
            }
            // An event still waiting from an earlier expiry is not queued again, so a slow object
            // does not fill its ring with one timer.
            if (t->m_act == nullptr || !queuedLocked(t->m_act, t)) {
                t->m_dueNext = nullptr;
                *dueTail = t;
                dueTail = &t->m_dueNext;
            }
        }
        s.nextDue = next;
    }
    // Posting happens after the lock is released because post_ takes it. The successor is read
    // first, since a posted event is already in its receiver's hands.
    for (QTimeEvt* t = due; t != nullptr;) {
        QTimeEvt* const after = t->m_dueNext;
        if (t->m_act != nullptr) {
            t->m_act->post_(t, 0);
        }
        t = after;
    }
}

// Compares the event's address, not its signal as holdsLocked does, so two timers sharing a signal
// do not block each other.
bool QF::queuedLocked(QActive const* a, QEvt const* e) {
    if (a->m_ring == nullptr) {
        return false;
    }
    for (uint_fast16_t i = 0; i < a->m_count; ++i) {
        if (a->m_ring[(a->m_head + i) % a->m_len] == e) {
            return true;
        }
    }
    return false;
}

uint32_t QF::tickCount() { return fw().ticks.load(); }

void QF::setTickRate(uint32_t ticksPerSec) { fw().ticksPerSec = ticksPerSec == 0 ? 100 : ticksPerSec; }

int64_t QF::nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}


int QF::run() {
    onStartup();
    if (s_realTimeTick) {
        sched_param sp{};
        sp.sched_priority = sched_get_priority_max(SCHED_FIFO);
        // Without the right to real-time scheduling the tick still runs.
        (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    }
    // The rate is read once here, so it has to be set before run. A rate of 100 gives 10000000 ns.
    const int64_t periodNs = 1000000000LL / static_cast<int64_t>(fw().ticksPerSec);
    int64_t next = nowNs();
    if (s_tickPhased) {
        // The last point of the phase's grid at or before now: the first
        // tick runs at once, the next ones on the grid.
        const int64_t since = next - s_tickPhaseNs;
        int64_t k = since / periodNs;
        // Division truncates towards zero, so a negative remainder needs one step down: since -3
        // with period 10 gives k = -1, a grid point before now rather than after it.
        if (since < 0 && since % periodNs != 0) --k;
        next = s_tickPhaseNs + k * periodNs;
    }
    // A stop() that came before the loop (even before init) ends it at once.
    while (!fw().stopRequested.load()) {
        QF_onClockTick();
        // Advancing from the planned time rather than the current one avoids drift; after a long
        // tick the missed ones follow without sleeping until the schedule is caught up.
        next += periodNs;
        const timespec at{static_cast<time_t>(next / 1000000000LL), static_cast<long>(next % 1000000000LL)};
        // An absolute wake-up time resumes the sleep after a signal for just
        // the time that remained.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            if (fw().stopRequested.load()) {
                break;
            }
            // The phase's signal just before the tick: the tick takes its
            // wake-up instead of one of its own.
            if (s_tickPhased && nowNs() >= next - s_tickEarlyNs) {
                break;
            }
        }
    }
    // Cleared so that this request does not end a later run.
    fw().stopRequested = false;
    onCleanup();
    // Let the objects' threads leave before the program's objects go away.
    joinAll();
    return 0;
}

// The lock covers just the table lookup, because stopAndJoin locks it again and the departing
// thread needs it to unregister. Driven objects have no thread, so theirs returns at once.
void QF::joinAll() {
    for (unsigned p = 1; p <= kMaxActive; ++p) {
        QActive* a;
        {
            std::lock_guard<std::mutex> lock(mutex());
            a = fw().active[p];
        }
        if (a != nullptr) {
            a->stopAndJoin();
        }
    }
}

void QF::stop() { fw().stopRequested.store(true); }

// Asks every object to stop without waiting for any; sleeping threads are woken, and busy ones
// notice after their current event.
void QF::stopAllActive() {
    std::lock_guard<std::mutex> lock(mutex());
    for (auto* a : fw().active) {
        if (a != nullptr) {
            a->m_running = false;
            if (a->takeWaiterLocked()) {
                sem_post(&a->m_wake);
            }
        }
    }
}

uint_fast16_t QF::poolFree() {
    std::lock_guard<std::mutex> lock(mutex());
    return fw().nFree;
}

uint_fast16_t QF::poolMin() {
    std::lock_guard<std::mutex> lock(mutex());
    return fw().nMin;
}

void QF::registerActive(QActive* a) {
    std::lock_guard<std::mutex> lock(mutex());
    fw().active[a->m_prio] = a;
}

void QF::unregisterActive(QActive* a) {
    std::lock_guard<std::mutex> lock(mutex());
    auto& s = fw();
    // The slot is cleared only while it still belongs to this object, so a repeated call does not
    // evict a successor.
    if (s.active[a->m_prio] == a) {
        s.active[a->m_prio] = nullptr;
    }
    if (s.subscr != nullptr) {
        // Subscriptions belong to the priority, so they are wiped here to keep the next object at
        // this priority from inheriting them.
        const QSubscrList bit = QSubscrList(1) << (a->m_prio - 1);
        for (uint_fast16_t i = 0; i < s.maxSignal; ++i) {
            s.subscr[i] &= ~bit;
        }
    }
}

}  // namespace QP
