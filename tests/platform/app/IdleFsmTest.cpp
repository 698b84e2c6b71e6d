/*
 * Checks how often an idle state machine runs its upkeep callback, with time advanced by explicit
 * clock ticks. The fixture readies the event framework and starts the object. The tests then
 * publish signals and wait until the object has handled them, so the upkeep count is stable when
 * it is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TAssertRecorder.h"
#include "TBringUpLinks.h"
#include "TEvt.h"
#include "TIdleFsm.h"
#include "TSettled.h"
#include "TSystemFsm.h"
#include "TTempBoard.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }

namespace {

std::atomic<u32> upkeeps{0};

class IdleFsm : public ::testing::Test {
protected:
    void SetUp() override {
        // Framework, subscriber table and event pool must be ready before start(), since the
        // initial transition may already subscribe to signals.
        QP::QF::init();
        QP::QF::psInit(m_subscr, MAX_SIG);
        QP::QF::poolInit(m_pool, sizeof(m_pool), sizeof(TEvt));
        TAssertRecorder::Clear();
        upkeeps = 0;
        TBringUpLinks::WireSystem();
        m_idle.start(1, m_queue, 32, nullptr, 0, "Idle");
    }
    void TearDown() override { m_idle.stopAndJoin(); }

    // Until the object has handled what was posted to it.
    void Settle() { EXPECT_TRUE(m_idle.Settle()); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // Settling after each tick lets an event posted by that tick be handled before the
            // next one, so timeouts can be counted to the exact tick.
            QP::QF::tickX_(0);
            Settle();
        }
    }

    TTempBoard m_board;
    QP::QSubscrList m_subscr[MAX_SIG];
    alignas(8) u8 m_pool[480 * 8];
    QP::QEvt const* m_queue[32];
    TSettled<TIdleFsm> m_idle{[] { ++upkeeps; }};
};

}  // namespace

TEST_F(IdleFsm, FirstUpkeepOneTickAfterStartThenOnePerBurst) {
    EXPECT_EQ(upkeeps.load(), 0u);
    Ticks(1);
    EXPECT_EQ(upkeeps.load(), 1u);

    // A burst of different notices within 50 ms coalesces into one upkeep,
    // 5 ticks after the first of them.
    const QP::QSignal burst[] = {FILESYS_UPDATE_SIG, PGM_CHANGED_SIG,  GEN_SETTINGS_CHANGED_SIG,
                                 MFG_SETTINGS_CHANGED_SIG, FILESYS_UPDATE_SIG, PGM_CHANGED_SIG,
                                 FILESYS_UPDATE_SIG, FILESYS_UPDATE_SIG, GEN_SETTINGS_CHANGED_SIG,
                                 FILESYS_UPDATE_SIG};
    for (QP::QSignal s : burst) TEvt::Publish(s);
    Settle();
    // At 10 ms a tick, 50 ms is 5 ticks: after four the count is still 1, the fifth makes it 2.
    Ticks(4);
    EXPECT_EQ(upkeeps.load(), 1u);
    Ticks(1);
    EXPECT_EQ(upkeeps.load(), 2u);
    Ticks(10);
    EXPECT_EQ(upkeeps.load(), 2u);
}

TEST_F(IdleFsm, AfterRebootNoticesAreNoLongerReceived) {
    Ticks(1);
    const u32 acks = TSystemFsm::RebootCount();
    TEvt::Publish(FILESYS_UPDATE_SIG);
    TEvt::Publish(REBOOT_SIG, 0);
    Settle();
    EXPECT_EQ(TSystemFsm::RebootCount(), acks + 1);
    TEvt::Publish(FILESYS_UPDATE_SIG);
    Settle();
    Ticks(10);
    // The one upkeep is from the first tick. The notice published just before the reboot gets none
    // either, although it was received.
    EXPECT_EQ(upkeeps.load(), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
