#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "TEvt.h"
#include "qpcpp.h"

// An active object that records the events of the signals it subscribes
// to, so a test can see what a driver publishes. The framework is set up
// once per test binary.
class TSignalProbe : public QP::QActive {
public:
    struct Rec {
        QP::QSignal sig;
        u32 payload;
        std::chrono::steady_clock::time_point at;
    };

    explicit TSignalProbe(std::initializer_list<QP::QSignal> sigs);
    ~TSignalProbe() override;

    // Waits until at least n events were recorded or the time is up.
    bool WaitFor(size_t n, int ms);
    std::vector<Rec> Records();
    size_t Count();

    // Runs on the probe's thread as each event is recorded (before the
    // publisher can overwrite what the event refers to).
    void OnRecord(std::function<void(const Rec&)> hook);

    static void InitFramework();

private:
    static QP::QState Initial(TSignalProbe* const me, QP::QEvt const* const e);
    static QP::QState Run(TSignalProbe* const me, QP::QEvt const* const e);

    std::vector<QP::QSignal> m_sigs;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Rec> m_recs;
    std::function<void(const Rec&)> m_hook;
    QP::QEvt const* m_queue[64];
};
