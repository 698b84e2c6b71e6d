/*
 * Counts sysTimeG from a POSIX interval timer and supplies sleeps and a microsecond clock.
 * InitTimer creates a timer, SetTime arms it and lets its signal into the calling thread, and
 * SysTimerHandler counts timer 0's signals. AlignFrameworkTick uses the first expiry stored by
 * SetTime, so it does nothing before that. The sleeps and the clock work without the timer; they
 * share TBoardClock's rate and two hooks that can replace them.
 */
#include "TTimer.h"

#include <pthread.h>

#include <cerrno>

#include "QAssert.h"
#include "QF.h"
#include "TBoardClock.h"

std::atomic<u32> sysTimeG{0};
timer_t TTimer::m_timerId[TTimer::TIMER_COUNT] = {};
timespec TTimer::m_firstExpiry{};
u32 TTimer::m_periodNs = 0;
bool TTimer::m_started = false;

namespace {
const char* const kModule = "TTimer";
std::atomic<DelayHookT> delayHook{nullptr};
std::atomic<ClockHookT> clockHook{nullptr};

// Sleeps the program's time given; the host board's pace shortens it.
void SleepFor(time_t sec, long nsec) {
    const u64 rate = TBoardClock::Rate();
    if (rate > 1) {
        // At rate 10 a sleep of 2.5 s becomes 250,000,000 ns. The result is split again because
        // nanosleep rejects a nanosecond part of a whole second or more.
        const u64 ns = (static_cast<u64>(sec) * 1000000000u + static_cast<u64>(nsec)) / rate;
        sec = static_cast<time_t>(ns / 1000000000u);
        nsec = static_cast<long>(ns % 1000000000u);
    }
    timespec req{sec, nsec};
    timespec rem{};
    // SA_RESTART does not resume nanosleep, so a signal ends it early and the remaining time is
    // slept here.
    while (nanosleep(&req, &rem) == -1 && errno == EINTR) {
        req = rem;
    }
}
}  // namespace

bool TTimer::InitTimer(u8 id) {
    if (id >= TIMER_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    struct sigaction sa {};
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sa.sa_sigaction = &TTimer::SysTimerHandler;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGRTMIN, &sa, nullptr) == -1) {
        Q_FAIL(kModule);
        return false;
    }
    sigevent sev{};
    sev.sigev_notify = SIGEV_SIGNAL;
    sev.sigev_signo = SIGRTMIN;
    // The slot's address travels with the signal and tells the handler which timer fired.
    sev.sigev_value.sival_ptr = &m_timerId[id];
    if (timer_create(CLOCK_REALTIME, &sev, &m_timerId[id]) == -1) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TTimer::SetTime(u32 ms, u8 id) {
    if (id >= TIMER_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    // The host board's pace makes the period shorter by its rate.
    const u64 ns = static_cast<u64>(ms) * 1000000u / TBoardClock::Rate();
    itimerspec its{};
    its.it_value.tv_sec = static_cast<time_t>(ns / 1000000000u);
    its.it_value.tv_nsec = static_cast<long>(ns % 1000000000u);
    // Equal first delay and interval make the timer periodic; an ms of 0 makes both zero, which
    // disarms it.
    its.it_interval = its.it_value;
    // A relative timer counts on the monotonic clock from about now.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (timer_settime(m_timerId[id], 0, &its, nullptr) == -1) {
        Q_FAIL(kModule);
        return false;
    }
    if (id == TIMER_0) {
        m_firstExpiry.tv_sec = now.tv_sec + its.it_value.tv_sec;
        m_firstExpiry.tv_nsec = now.tv_nsec + its.it_value.tv_nsec;
        if (m_firstExpiry.tv_nsec >= 1000000000L) {
            m_firstExpiry.tv_nsec -= 1000000000L;
            ++m_firstExpiry.tv_sec;
        }
        m_periodNs = static_cast<u32>(ns);
        m_started = true;
    }
    // The signal is let in only after the timer is armed and its phase stored. If it was blocked
    // before, an early expiry stays pending until here.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGRTMIN);
    if (pthread_sigmask(SIG_UNBLOCK, &set, nullptr) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

void TTimer::AlignFrameworkTick() {
    if (!m_started || m_periodNs < 4) return;
    timespec at = m_firstExpiry;
    // With a 1 ms period the tick falls 250,000 ns after an expiry, and 500,000 ns is passed along
    // as the second argument.
    at.tv_nsec += static_cast<long>(m_periodNs / 4);
    if (at.tv_nsec >= 1000000000L) {
        at.tv_nsec -= 1000000000L;
        ++at.tv_sec;
    }
    QP::QF::setTickPhase(at, m_periodNs / 2);
}

u32 TTimer::GetTime(u8 id) const { return id == TIMER_0 ? sysTimeG.load() : 0; }

void TTimer::BlockTimerSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGRTMIN);
    (void)pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TTimer::SysTimerHandler(int, siginfo_t* info, void*) {
    timer_t* slot = static_cast<timer_t*>(info->si_value.sival_ptr);
    if (slot == nullptr) {
        return;
    }
    if (timer_getoverrun(*slot) == -1) {
        Q_FAIL(kModule);
        return;
    }
    if (slot == &m_timerId[TIMER_0]) {
        // Relaxed order is enough, as the count publishes no other data.
        sysTimeG.fetch_add(1, std::memory_order_relaxed);
    }
}

void SetDelayHook(DelayHookT hook) { delayHook.store(hook); }

void DelaySoft(u32 ms) {
    // The hook gets microseconds and is called for a zero delay too.
    if (DelayHookT hook = delayHook.load()) {
        hook(static_cast<u64>(ms) * 1000u);
        return;
    }
    if (ms == 0) {
        return;
    }
    SleepFor(static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L);
}

void DelaySoftInMicroSec(u32 us) {
    if (DelayHookT hook = delayHook.load()) {
        hook(us);
        return;
    }
    if (us == 0) {
        return;
    }
    SleepFor(static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000L);
}

void SetClockHook(ClockHookT hook) { clockHook.store(hook); }

u64 MonotonicMicroSec() {
    if (ClockHookT hook = clockHook.load()) return hook();
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const u64 us = static_cast<u64>(t.tv_sec) * 1000000u + static_cast<u64>(t.tv_nsec) / 1000u;
    // Scaled to the program's time: at rate 10, one real second reads as ten. A clock hook's value
    // is returned unscaled.
    return us * TBoardClock::Rate();
}

void DelayUntilMicroSec(u64 deadline) {
    if (DelayHookT hook = delayHook.load()) {
        const u64 now = MonotonicMicroSec();
        if (deadline > now) hook(deadline - now);
        return;
    }
    // An absolute sleep resumed after a signal ends at the same instant.
    const u64 real = deadline / TBoardClock::Rate();
    const timespec until{static_cast<time_t>(real / 1000000u), static_cast<long>(real % 1000000u) * 1000L};
    // clock_nanosleep returns its error number instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
