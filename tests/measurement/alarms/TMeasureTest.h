#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <vector>

#include "TAssertRecorder.h"
#include "TPgmSettings.h"
#include "TSramDriver.h"
#include "TTempBoard.h"
#include "qpcpp.h"

// A fresh board root with the SRAM model and the chip models, sleeps
// skipped, a frozen calendar, the alarm and sample logs started and a
// default live program; the objects under test are dispatched event by
// event on the test's thread.
class TMeasureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The live program, replaced by a writable copy that a test edits.
    static TPgmSettings& Pgm();
    static void ApplyPgm();
    static void SetModel(u8 type);
    static void Send(QP::QHsm& fsm, QP::QSignal sig, u32 payload = 0);
    std::vector<u8> Block(TSramDriver::SramBlksT b);
    std::string Line(u32 gpio) const;
    void SetLine(u32 gpio, int level) const;

    TTempBoard m_board;
};

// Self-posts and timers of an object dispatched by the test: posts are
// kept (from any thread) until the test hands them over; the armed timer
// fires when the test's virtual clock of 10 ms ticks reaches it.
class TDriven {
public:
    void Post(QP::QSignal sig);
    bool Take(QP::QSignal& sig);
    size_t Count(QP::QSignal sig);
    void Arm(u32 ticks) { m_dueTick = m_tick + ticks; m_armed = true; }
    void Disarm() { m_armed = false; }
    // Advances the clock; true (and disarmed) when the timer fell due.
    bool Advance(u32 ticks);
    u32 Tick() const { return m_tick; }

private:
    std::mutex m_lock;
    std::deque<QP::QSignal> m_posts;
    u32 m_tick = 0;
    u32 m_dueTick = 0;
    bool m_armed = false;
};
