#include <gtest/gtest.h>

#include <chrono>

#include "TAssertRecorder.h"
#include "TTimer.h"

TEST(TimeBase, CountsMillisecondsAndDelaysResumeAfterTheSignal) {
    TAssertRecorder::Clear();
    TTimer timer;
    // Without the time base (debug mode never starts it) the count stays 0.
    EXPECT_EQ(timer.GetTime(TTimer::TIMER_0), 0u);
    EXPECT_EQ(timer.GetTime(TTimer::TIMER_2), 0u);

    ASSERT_TRUE(timer.InitTimer(TTimer::TIMER_0));
    ASSERT_TRUE(timer.SetTime(1, TTimer::TIMER_0));
    const auto t0 = std::chrono::steady_clock::now();
    const u32 ms0 = timer.GetTime(TTimer::TIMER_0);
    DelaySoft(0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(5));

    // Over a second: the seconds part and the resumed sleeps add up.
    DelaySoft(1001);
    const auto elapsed = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1001));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));  // generous: CI machines are loaded
    const u32 counted = timer.GetTime(TTimer::TIMER_0) - ms0;
    EXPECT_GT(counted, 500u);
    EXPECT_LT(counted, 2100u);
    EXPECT_EQ(timer.GetTime(TTimer::TIMER_1), 0u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST(TimeBase, DelaysCanBeReplacedForTests) {
    static u64 slept;
    slept = 0;
    SetDelayHook([](u64 us) { slept += us; });
    DelaySoft(1500);
    DelaySoftInMicroSec(1000000);
    SetDelayHook(nullptr);
    EXPECT_EQ(slept, 2500000u);
}

// An absolute sleep cut by the 1 ms signal goes on to the same instant, never
// ending before it; a deadline already passed does not sleep at all.
TEST(TimeBase, DelayUntilEndsNoEarlierThanItsDeadline) {
    TAssertRecorder::Clear();
    TTimer timer;
    ASSERT_TRUE(timer.InitTimer(TTimer::TIMER_0));
    ASSERT_TRUE(timer.SetTime(1, TTimer::TIMER_0));
    for (const u64 us : {0u, 2500u, 20000u}) {
        const u64 until = MonotonicMicroSec() + us;
        DelayUntilMicroSec(until);
        EXPECT_GE(MonotonicMicroSec(), until) << us;
    }
    static u64 slept;
    slept = 0;
    SetDelayHook([](u64 us) { slept += us; });
    DelayUntilMicroSec(MonotonicMicroSec() - 1);
    EXPECT_EQ(slept, 0u);
    DelayUntilMicroSec(MonotonicMicroSec() + 500000);
    SetDelayHook(nullptr);
    EXPECT_GT(slept, 0u);
    EXPECT_LE(slept, 500000u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
