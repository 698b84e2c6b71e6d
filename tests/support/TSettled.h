#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "TWait.h"
#include "qpcpp.h"

// An active object that counts the events posted to it and those it has
// handled, so a test waits until the object is done with everything posted
// rather than for a while.
template <class T>
class TSettled : public T {
public:
    using T::T;

    bool post_(QP::QEvt const* const e, uint_fast16_t const margin) override {
        ++m_posted;  // before the object can take it
        const bool queued = T::post_(e, margin);
        if (!queued) --m_posted;
        return queued;
    }
    void postLIFO(QP::QEvt const* const e) override {
        ++m_posted;
        T::postLIFO(e);
    }
    void dispatch(QP::QEvt const* const e) override {
        T::dispatch(e);
        if (m_afterEach) m_afterEach(e->sig);
        ++m_handled;
    }
    // Runs on the object's thread after each event it handles: what another
    // thread does at exactly that moment. Set before the object starts.
    std::function<void(QP::QSignal)> m_afterEach;
    bool Idle() const { return m_posted.load() == m_handled.load(); }
    uint32_t Posted() const { return m_posted.load(); }
    // True once everything posted so far is handled.
    bool Settle() const {
        return TWait::Until([this] { return Idle(); });
    }

private:
    std::atomic<uint32_t> m_posted{0};
    std::atomic<uint32_t> m_handled{0};
};
