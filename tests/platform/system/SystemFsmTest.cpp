/*
 * Drives the system object with a frozen clock and counts the minute signals it publishes. Each
 * step sets the time, calls HandleRTC, waits for the subscribed active object to settle and then
 * reads its counter. The counter is not reset between steps, so the expected values are running
 * totals within one test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TAssertRecorder.h"
#include "TEvt.h"
#include "TSettled.h"
#include "TSysClock.h"
#include "TSystemFsm.h"
#include "TTempBoard.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

// Counts the minute signals it receives.
class MinuteCounter : public QP::QActive {
public:
    MinuteCounter() : QP::QActive(Q_STATE_CAST(&MinuteCounter::Initial)) {}
    // Atomic because the handler increments it while the test body reads it, possibly from another
    // thread.
    std::atomic<int> minutes{0};

private:
    static QP::QState Initial(MinuteCounter* const me, QP::QEvt const* const) {
        me->subscribe(MINUTE_SIG);
        return Q_TRAN(&MinuteCounter::Counting);
    }
    static QP::QState Counting(MinuteCounter* const me, QP::QEvt const* const e) {
        if (e->sig == MINUTE_SIG) {
            ++me->minutes;
            return Q_HANDLED();
        }
        return Q_SUPER(&QP::QHsm::top);
    }
};

class SystemClock : public ::testing::Test {
protected:
    void SetUp() override {
        QP::QF::init();
        QP::QF::psInit(m_subscr, MAX_SIG);
        QP::QF::poolInit(m_pool, sizeof(m_pool), sizeof(TEvt));
        // Must follow psInit, since the initial transition subscribes and needs the subscriber
        // table.
        m_counter.start(3, m_queue, 32, nullptr, 0, "minutes");
    }
    void TearDown() override {
        m_counter.stopAndJoin();
        TSysClock::Release();
    }
    int MinutesAfter(time_t t) {
        TSysClock::Freeze(t);
        m_system.HandleRTC();
        EXPECT_TRUE(m_counter.Settle());
        return m_counter.minutes.load();
    }

    // Declared first, so the board exists before m_system is built and until after it is
    // destroyed.
    TTempBoard m_board;
    QP::QSubscrList m_subscr[MAX_SIG];
    alignas(8) u8 m_pool[480 * 8];
    QP::QEvt const* m_queue[32];
    TSettled<MinuteCounter> m_counter;
    TSystemFsm m_system;
};

}  // namespace

// 2026-12-21 10:00:00 UTC
constexpr time_t kOnTheHour = 1798106400;

TEST_F(SystemClock, MinuteSignalAtEachChangeOfMinute) {
    // Minute 0 at start: nothing until the minute changes.
    EXPECT_EQ(MinutesAfter(kOnTheHour), 0);
    EXPECT_EQ(MinutesAfter(kOnTheHour + 59), 0);
    EXPECT_EQ(MinutesAfter(kOnTheHour + 60), 1);
    EXPECT_EQ(MinutesAfter(kOnTheHour + 61), 1);
    EXPECT_EQ(MinutesAfter(kOnTheHour + 125), 2);
    // A clock set back to another minute is a change too.
    EXPECT_EQ(MinutesAfter(kOnTheHour + 30), 3);
}

TEST_F(SystemClock, FirstStepPublishesUnlessTheMinuteIsZero) {
    // 425 seconds past the hour lies in minute 7, which differs from the starting value 0, so one
    // signal is counted.
    EXPECT_EQ(MinutesAfter(kOnTheHour + 7 * 60 + 5), 1);
}
