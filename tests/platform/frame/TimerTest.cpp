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
