#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PegDrawRecorder.h"
#include "TBaseWin.h"
#include "TEvt.h"
#include "TKbPollDriver.h"
#include "TPromptBar.h"
#include "TTempBoard.h"
#include "TUiFsm.h"
#include "TUiState.h"
#include "UiLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

// The clock line as the drivers would give it: the unit's date format and
// the status a test sets (no USB host, on mains).
class TFakeClockLine : public IClockLine {
public:
    TimeDateFormatT DateFormat() override;
    UnitStatusT UnitStatus() override { return status; }
    UnitStatusT status{false, 0, 0.0f};
};
extern TFakeClockLine fakeClockLineG;

// The UI object run on the test thread: events are dispatched when the
// test says, framework ticks (10 ms) and toolkit ticks (100 ms) are counted
// by hand, the board clock is frozen, and the toolkit draws through the
// real screen driver into the board's LCD. Nothing waits on the machine.
class TUiHarness : public ::testing::Test {
protected:
    static constexpr time_t kClock = 1798106400;  // 2026-12-21 10:00:00

    void SetUp() override;
    void TearDown() override;

    // Starts the toolkit (UI_START_SIG) and pumps until the screen is up.
    void Start();
    // Dispatches what is queued.
    void Run() { m_ui.dispatchQueued(); }
    // Framework ticks, each followed by what it queued.
    void Ticks(u32 n);
    // Toolkit ticks handed over as the system object does.
    void PegTicks(u32 n);
    // Framework ticks until the toolkit queue is empty, through the pump
    // alone: what the object armed for the events it handled.
    void Pump();
    // For a screen the test changed by hand: one event for the UI object,
    // which arms the pump for what waits, then Pump().
    void Settle();
    void Publish(QP::QSignal sig, u32 payload = 0) {
        TEvt::Publish(sig, payload);
        Run();
    }
    void Press(TKbPollDriver::KeyT k) { Publish(KEY_PRESS_SIG, k); }
    void Release(TKbPollDriver::KeyT k) { Publish(KEY_RELEASE_SIG, k); }
    void Repeat(TKbPollDriver::KeyT k) { Publish(KEY_REPEAT_SIG, k); }
    // Press and release, then pump.
    void Tap(TKbPollDriver::KeyT k);
    size_t QueuedToolkitMessages() const;
    // Lines of ROOT/board/beeper.log.
    std::vector<std::string> BeeperLog() const;
    u32 BacklightDuty() const;

    TTempBoard m_board;
    TUiFsm m_ui;
    QP::QSubscrList m_subscr[MAX_SIG];
    alignas(8) u8 m_pool[480 * 8];
    QP::QEvt const* m_queue[32];
    PegDrawRecorder m_rec;
};

// A screen state that logs every operation as "name:Operation" and answers
// keys and ticks with what the test sets.
class TRecState : public TUiState {
public:
    TRecState(const std::string& name, std::vector<std::string>& log, TUiState::StateFlagT flag = StateFlagT(0));
    ~TRecState() override;

    // Logged only when the test answers it: UI ticks come every 50 ticks.
    TUiState* TimerTick() override { return m_onTick ? Log("TimerTick", m_onTick) : nullptr; }
    TUiState* LeftSoftkeyButton() override { return Log("Left", m_onLeft); }
    TUiState* RightSoftkeyButton() override { return Log("Right", m_onRight); }
    TUiState* MenuButton() override;
    TUiState* StatusButton() override;
    void DataAcquire() override { Note("Acquire", m_onAcquire); }
    void DataReacquire() override { Note("Reacquire", nullptr); }
    void DataCommit() override { Note("Commit", m_onCommit); }
    void DataCancel() override { Note("Cancel", nullptr); }

    std::function<TUiState*()> m_onTick, m_onLeft, m_onRight;
    std::function<void()> m_onAcquire, m_onCommit;

private:
    TUiState* Log(const char* what, const std::function<TUiState*()>& f);
    void Note(const char* what, const std::function<void()>& f);

    std::string m_name;
    std::vector<std::string>& m_log;
};

// Home screens that are recording states: "menu" at the bottom, and
// "status" or "slides" as the Status key chooses.
class TRecHomeScreens : public IUiHomeScreens {
public:
    explicit TRecHomeScreens(std::vector<std::string>& log) : m_log(log) {}
    TUiState* MainMenu() override;
    TUiState* Status() override;
    TUiState* SlideShow() override;
    TRecState* m_menu = nullptr;

private:
    std::vector<std::string>& m_log;
};
