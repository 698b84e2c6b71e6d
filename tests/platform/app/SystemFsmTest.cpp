/*
 * Tests two time-driven duties of the system object: publishing a signal when the minute changes,
 * and recording a long silence of the logger. The clock is frozen at chosen times and the handlers
 * are called directly, so no test waits for real time. Minute signals travel through the framework
 * to a small counting object, which must settle before its count is read. The logging test instead
 * counts the events found in the event log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "LoggingLinks.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEventLog.h"
#include "TSensorFsm.h"
#include "TSramDriver.h"
#include "TTimeDate.h"
#include "UtilLinks.h"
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
    // Atomic because the test reads it while the object's own thread may be counting.
    std::atomic<int> minutes{0};

private:
    static QP::QState Initial(MinuteCounter* const me, QP::QEvt const* const) {
        // Subscribing belongs to the initial transition, which start() runs, so the counter misses
        // no signal published after start() returns.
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
        m_counter.start(3, m_queue, 32, nullptr, 0, "minutes");
    }
    void TearDown() override {
        m_counter.stopAndJoin();
        // The frozen clock is shared by the whole program and would otherwise leak into the next
        // test.
        TSysClock::Release();
    }
    // Returns the total since the counter started, not the signals caused by this call, so
    // expected values in a sequence add up.
    int MinutesAfter(time_t t) {
        TSysClock::Freeze(t);
        m_system.HandleRTC();
        EXPECT_TRUE(m_counter.Settle());
        return m_counter.minutes.load();
    }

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
    // From second 61 to second 125 the minute goes from 1 to 2: one change, one signal.
    EXPECT_EQ(MinutesAfter(kOnTheHour + 125), 2);
    // A clock set back to another minute is a change too.
    EXPECT_EQ(MinutesAfter(kOnTheHour + 30), 3);
}

TEST_F(SystemClock, AStartInsideAMinuteLeavesThatMinuteAlone) {
    // The minute at the start was logged before a restart or began while the
    // logger was down: only the next change is a minute to log.
    const time_t cases[] = {kOnTheHour + 7 * 60 + 5, kOnTheHour + 7 * 60 + 59, kOnTheHour + 59 * 60};
    for (time_t start : cases) {
        SCOPED_TRACE(start);
        // A new object per case has no minute remembered from the previous one. The counter is
        // shared, so its count is compared with the value before the case.
        TSystemFsm system;
        const int before = m_counter.minutes.load();
        // The bound is the next full minute. A start at 10:07:05 is polled at :05, :25 and :45,
        // and 10:08:00 is left for the check below. The last case starts at 10:59:00, so its next
        // change also wraps the minute from 59 to 0.
        for (time_t t = start; t < start - start % 60 + 60; t += 20) {
            TSysClock::Freeze(t);
            system.HandleRTC();
        }
        EXPECT_TRUE(m_counter.Settle());
        EXPECT_EQ(m_counter.minutes.load(), before);
        TSysClock::Freeze(start - start % 60 + 60);
        system.HandleRTC();
        EXPECT_TRUE(m_counter.Settle());
        EXPECT_EQ(m_counter.minutes.load(), before + 1);
    }
}

TEST(SystemLoggingWatch, SilenceOfMoreThanTwoHoursIsRecordedOnce) {
    TTempBoard board;
    TBoardModels::InstallAll();
    TChipModels::Reset();
    ASSERT_TRUE(sramG.Init());
    TSysClock::Freeze(1798106400);
    eLogG.FileStartup();
    WireLoggingStandIns();
    eLogG.RegisterAsEventSink();
    // Stores the log first, then adds up both debug events, so one recorded silence counts as 2.
    auto debugEvents = [] {
        eLogG.StoreToFlash();
        return eLogG.GetEvtOccurance(TEventMgr::EVT_SENSOR_DEBUG_1) + eLogG.GetEvtOccurance(TEventMgr::EVT_SENSOR_DEBUG_2);
    };
    struct Step {
        u32 silence;  // seconds since the last logging
        int events;   // debug events recorded so far
    };
    // This time counts seconds since 2000 while Freeze() takes Unix seconds. Only differences
    // matter, so both advance by the same offsets.
    sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
    const Step steps[] = {{7200, 0}, {7201, 2}, {9000, 2}};
    const u32 start = sensorFsmG.GetLastLoggingTime();
    for (const Step& s : steps) {
        TSysClock::Freeze(1798106400 + s.silence);
        TSystemFsm::WatchLogging();
        EXPECT_EQ(debugEvents(), s.events) << s.silence;
    }
    // Recording the silence clears the last logging time, and the step at 9000 s added nothing. A
    // new time, set below, arms the watch again.
    EXPECT_EQ(sensorFsmG.GetLastLoggingTime(), 0u);
    // Logging resumed and stopped again: the pair once more.
    sensorFsmG.SetLastLoggingTime(start + 9000);
    TSysClock::Freeze(1798106400 + 9000 + 7201);
    TSystemFsm::WatchLogging();
    EXPECT_EQ(debugEvents(), 4);
    sensorFsmG.SetLastLoggingTime(0);
    WireUtilStandIns();
    TSysClock::Release();
}
