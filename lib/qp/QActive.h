#pragma once
#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>

#include "QHsm.h"

namespace QP {

// A state machine with its own event queue and thread.
class QActive : public QHsm {
public:
    // Initialises the queue, registers the object under its priority (1 = the
    // lowest), runs the initial transition on the calling thread, then starts
    // the object's detached thread with the given name. stkSto must be null.
    virtual void start(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, void* stkSto,
                       uint_fast16_t stkSize, char const* name, QEvt const* ie);
    virtual void start(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, void* stkSto,
                       uint_fast16_t stkSize, char const* name) {
        start(prio, qSto, qLen, stkSto, stkSize, name, nullptr);
    }
    // For tests: as start, but without a thread. The events queue up until
    // the caller runs them with dispatchQueued on its own thread.
    void startDriven(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, QEvt const* ie = nullptr);
    // Driven object: dispatches the queued events, also those they post, on
    // the calling thread; returns how many.
    unsigned dispatchQueued();
    // Driven object: dispatches the next queued event only; false when none.
    bool dispatchOne();
    // Driven object: leaves the framework (its queued events are dropped).
    void stopDriven();

    // First in, first out. With margin 0 a full queue is a fatal assertion;
    // with a margin the post fails when fewer than margin slots would remain.
    virtual bool post_(QEvt const* const e, uint_fast16_t const margin);
    // To the front of the queue: the next event the object takes.
    virtual void postLIFO(QEvt const* const e);

    void subscribe(QSignal const sig) const;
    void unsubscribe(QSignal const sig) const;
    void unsubscribeAll() const;

    uint_fast8_t getPrio() const { return m_prio; }
    bool isRunning() const { return m_running; }
    uint_fast16_t queueUsed() const;

    // Ends the object's thread after the event at hand and waits until it has
    // left the framework (not from the object's own thread).
    void stopAndJoin();

protected:
    explicit QActive(QStateHandler const initial);
    ~QActive();

private:
    friend class QF;
    static void* threadMain(void* arg);
    // Takes the queue and the priority; false (asserted) when either is bad.
    bool attach(uint_fast8_t prio, QEvt const** qSto, uint_fast16_t qLen, bool driven);
    QEvt const* get_();
    QEvt const* tryGet_();
    QEvt const* takeLocked();  // the next event or null; QF::mutex() held
    bool pushLocked(QEvt const* e, bool front);
    // Whether an event of the signal waits in the queue; QF::mutex() held.
    bool holdsLocked(QSignal sig) const;
    // Whether the thread waits for an event, which then clears; QF::mutex()
    // held. Whoever gets true wakes it, once.
    bool takeWaiterLocked();

    QEvt const** m_ring = nullptr;
    uint_fast16_t m_len = 0;
    uint_fast16_t m_head = 0;  // next event to take
    uint_fast16_t m_count = 0;
    uint_fast8_t m_prio = 0;
    std::atomic<bool> m_running{false};
    bool m_threadDone = true;
    // The thread sleeps on a semaphore of its own, not on a condition of
    // the framework's lock: a condition's waiter takes the lock back marked
    // as contended, so its next unlock would be a system call each time.
    bool m_waiting = false;  // QF::mutex()
    sem_t m_wake;
    std::condition_variable m_done;
};

typedef QActive QMActive;

}  // namespace QP
