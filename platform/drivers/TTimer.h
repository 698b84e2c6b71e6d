#pragma once
#include <signal.h>
#include <time.h>

#include <atomic>

#include "Types.h"

// Milliseconds counted by the 1 ms time base; 0 until it starts and for ever
// in debug mode. Lock-free, written only by the signal handler.
extern std::atomic<u32> sysTimeG;

// The 1 ms time base: a POSIX interval timer whose real-time signal counts
// sysTimeG. The signal is kept blocked in every thread but the one that
// starts the timer (the main thread), so readers elsewhere are never
// interrupted.
class TTimer {
public:
    enum TimerIdT { TIMER_0 = 0, TIMER_1, TIMER_2, TIMER_3, TIMER_COUNT };

    bool InitTimer(u8 id);
    bool SetTime(u32 ms, u8 id);
    u32 GetTime(u8 id) const;

    // Blocks the time base's signal in the calling thread and in every thread
    // it creates afterwards; main calls it before any thread exists.
    static void BlockTimerSignal();

    static void SysTimerHandler(int signal, siginfo_t* info, void* context);

    // Puts the framework's tick on timer 0's signal, once that is started:
    // the tick a quarter period after an expiry, and taken at that signal,
    // so the main thread wakes once for both.
    static void AlignFrameworkTick();

private:
    static timer_t m_timerId[TIMER_COUNT];
    static timespec m_firstExpiry;  // CLOCK_MONOTONIC, of timer 0
    static u32 m_periodNs;
    static bool m_started;
};

// Sleeps, resuming after signals until the whole time has passed. Tests may
// replace the sleep.
void DelaySoft(u32 ms);
void DelaySoftInMicroSec(u32 us);
typedef void (*DelayHookT)(u64 microseconds);
void SetDelayHook(DelayHookT hook);

// Microseconds of the monotonic clock, for pacing against absolute
// deadlines: a wake-up that comes late delays only itself, never the
// deadlines after it.
u64 MonotonicMicroSec();
// Sleeps until the monotonic clock reaches deadline; returns at once when it
// has. With a delay hook set, the hook gets the time that is left (a test
// that replaces the clock replaces the delay as well).
void DelayUntilMicroSec(u64 deadline);
typedef u64 (*ClockHookT)();
void SetClockHook(ClockHookT hook);
