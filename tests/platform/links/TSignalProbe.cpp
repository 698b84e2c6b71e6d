/*
 * Turns published framework events into a list that a test can count and wait on. Events reach the
 * probe through its queue and are appended on its own thread; test threads read the list under the
 * same mutex and are woken by a condition variable.
 */
#include "TSignalProbe.h"

#include "ZpkSignals.h"

namespace {
QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];
}  // namespace

// The table and the pool are static because the framework keeps using them after this returns; the
// flag makes later probes share that one setup.
void TSignalProbe::InitFramework() {
    static bool done = false;
    if (done) return;
    done = true;
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
}

TSignalProbe::TSignalProbe(std::initializer_list<QP::QSignal> sigs)
    : QP::QActive(Q_STATE_CAST(&TSignalProbe::Initial)), m_sigs(sigs) {
    InitFramework();
    start(20, m_queue, 64, nullptr, 0, "probe");
}

TSignalProbe::~TSignalProbe() {
    // Unsubscribing comes first, so that no new event is posted to a queue whose thread is ending.
    unsubscribeAll();
    stopAndJoin();
}

QP::QState TSignalProbe::Initial(TSignalProbe* const me, QP::QEvt const* const) {
    for (QP::QSignal s : me->m_sigs) me->subscribe(s);
    return Q_TRAN(&TSignalProbe::Run);
}

QP::QState TSignalProbe::Run(TSignalProbe* const me, QP::QEvt const* const e) {
    // Lower signals are the framework's own, such as entry and exit. They carry no TEvt, so the
    // cast below would be wrong for them.
    if (e->sig >= QP::Q_USER_SIG) {
        std::lock_guard<std::mutex> g(me->m_lock);
        const Rec r = {e->sig, static_cast<const TEvt*>(e)->m_payload, std::chrono::steady_clock::now()};
        // The hook runs with m_lock held: calling Count, Records, WaitFor or OnRecord on this
        // probe from it would deadlock.
        if (me->m_hook) me->m_hook(r);
        me->m_recs.push_back(r);
        me->m_cv.notify_all();
        return Q_HANDLED();
    }
    return Q_SUPER(&QP::QHsm::top);
}

void TSignalProbe::OnRecord(std::function<void(const Rec&)> hook) {
    std::lock_guard<std::mutex> g(m_lock);
    m_hook = hook;
}

bool TSignalProbe::WaitFor(size_t n, int ms) {
    std::unique_lock<std::mutex> g(m_lock);
    // The condition is tested before blocking and n is a total since construction, so events
    // recorded before the call count too.
    return m_cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return m_recs.size() >= n; });
}

std::vector<TSignalProbe::Rec> TSignalProbe::Records() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_recs;
}

size_t TSignalProbe::Count() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_recs.size();
}

// The framework's application callbacks; these tests never run its tick loop.
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
