#pragma once
#include <time.h>

#include <cstdint>
#include <mutex>

#include "QEvt.h"

namespace QP {

class QActive;
class QTimeEvt;
typedef uint64_t QSubscrList;  // one bit per priority 1-64

class QF {
public:
    static constexpr unsigned kMaxActive = 64;

    static void init();
    static void psInit(QSubscrList* const subscrSto, uint_fast16_t const maxSignal);
    static void poolInit(void* const poolSto, uint_fast32_t const poolSize, uint_fast16_t const evtSize);

    // Allocates from the pool. With margin 0 running out is a fatal
    // assertion; the caller then gets a scratch event that publish and post
    // drop. With a margin, null when fewer than margin events would remain.
    static QEvt* newX_(uint_fast16_t const evtSize, uint_fast16_t const margin, QSignal const sig);
    // To every subscriber of the signal, the highest priority first. With a
    // margin a subscriber whose queue would keep fewer than margin free
    // slots is passed over, without an assertion (the others still get it).
    static void publish_(QEvt const* const e, uint_fast16_t const margin = 0);
    // As publish_, but a subscriber whose queue still holds an event of the
    // signal is skipped: for a notice that something changed and is to be
    // read again, which a second copy in the same queue adds nothing to.
    // However often the change comes, it takes one slot of each queue.
    static void publishOnce_(QEvt const* const e);
    static void gc(QEvt const* const e);
    // Advances every armed time event of the tick rate by one tick. A time
    // event that is due while it still waits in its object's queue is not
    // queued a second time: an object that falls behind gets one timeout,
    // not a queue full of them.
    static void tickX_(uint_fast8_t const tickRate);
    // Framework ticks since init (wraps): how long ago something happened,
    // without a time event that wakes to count.
    static uint32_t tickCount();

    // Ticks every tick period until stop(); then runs onCleanup and returns 0.
    static int run();
    // Async-signal-safe: only clears the loop flag.
    static void stop();
    static void setTickRate(uint32_t ticksPerSec);
    // The ticks fall on this CLOCK_MONOTONIC time plus whole tick periods,
    // and a signal that wakes the ticking thread up to earlyNs before a
    // tick's time runs that tick then: a faster timer whose signal comes
    // just before each tick saves the tick its own wake-up.
    static void setTickPhase(timespec const& at, uint32_t earlyNs) {
        s_tickPhaseNs = static_cast<int64_t>(at.tv_sec) * 1000000000LL + at.tv_nsec;
        s_tickEarlyNs = earlyNs;
        s_tickPhased = true;
    }
    static void setRealTimeTick(bool on) { s_realTimeTick = on; }
    // Whether the objects started from here on run their threads real-time
    // FIFO at their priority (off: the scheduling of the starting thread).
    static void setRealTimeThreads(bool on) { s_realTimeThreads = on; }
    static bool realTimeThreads() { return s_realTimeThreads; }

    // Defined by the application.
    static void onStartup();
    static void onCleanup();

    // Clears the running flag of every started object so its thread ends
    // after the event at hand.
    static void stopAllActive();
    // Waits until the threads of the started objects have left.
    static void joinAll();
    static uint_fast16_t poolFree();
    static uint_fast16_t poolMin();

private:
    friend class QActive;
    static void publishTo(QEvt const* const e, uint_fast16_t margin, bool once);
    friend class QTimeEvt;
    static std::mutex& mutex();
    static void registerActive(QActive* a);
    static void unregisterActive(QActive* a);
    static bool queuedLocked(QActive const* a, QEvt const* e);
    static bool s_realTimeTick;
    static bool s_realTimeThreads;
    static int64_t nowNs();
    // In the header: the time base sets them without pulling in the loop.
    static inline bool s_tickPhased = false;
    static inline int64_t s_tickPhaseNs = 0;
    static inline int64_t s_tickEarlyNs = 0;
};

// Defined by the application: one framework tick.
void QF_onClockTick();

}  // namespace QP
