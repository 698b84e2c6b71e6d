#include <gtest/gtest.h>

#include <chrono>

#include "TAssertRecorder.h"
#include "TTimer.h"

// Each test starts without the time base and stops the one it started
// (a zero interval disarms it), so the tests after it count from nothing.
class TimeBase : public ::testing::Test {
protected:
    void SetUp() override {
        TAssertRecorder::Clear();
        sysTimeG = 0;
    }
    void TearDown() override {
        if (m_started) {
            EXPECT_TRUE(timer.SetTime(0, TTimer::TIMER_0));
        }
        SetDelayHook(nullptr);
        sysTimeG = 0;
    }
    void Start() {
        ASSERT_TRUE(timer.InitTimer(TTimer::TIMER_0));
        m_started = true;
        ASSERT_TRUE(timer.SetTime(1, TTimer::TIMER_0));
    }
    TTimer timer;
    bool m_started = false;
};

TEST_F(TimeBase, CountsMillisecondsAndDelaysResumeAfterTheSignal) {
    // Without the time base (debug mode never starts it) the count stays 0.
    EXPECT_EQ(timer.GetTime(TTimer::TIMER_0), 0u);
    EXPECT_EQ(timer.GetTime(TTimer::TIMER_2), 0u);

    Start();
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

TEST_F(TimeBase, DelaysCanBeReplacedForTests) {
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
TEST_F(TimeBase, DelayUntilEndsNoEarlierThanItsDeadline) {
    Start();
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
