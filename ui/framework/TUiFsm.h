#pragma once
#include <atomic>

#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class GPIO;
class TUiStateMgr;

// The user interface's active object: the only thread that touches the
// toolkit and the screen states. Starts the toolkit, turns key events into
// toolkit messages, pumps one toolkit message every 70 ms while the toolkit
// has work, runs the 0.5 s tick of the state stack, dims the backlight after
// 30 minutes without a key and shuts the user interface down for a reboot.
//
// An idle toolkit leaves the pump disarmed: every event this object handles
// ends by arming it when work waits (a queued message, an area to redraw),
// the first pump at most 70 ms after the one before. Toolkit ticks are
// counted by the system object and run here at the start of every event;
// when the count reaches the first toolkit timer's expiry the system object
// wakes this object, so an idle screen wakes only for its own timers.
class TUiFsm : public QP::QActive {
public:
    static constexpr u32 kPumpTicks = 7;
    static constexpr u32 kUiTickTicks = 50;
    static constexpr u32 kDimTicks = 180000;  // 30 min
    static constexpr u32 kDimLevel = 10;
    static constexpr u32 kRebootFromUi = 1234;
    static constexpr u32 kRebootUiTicks = 6;  // 3 s

    TUiFsm();
    ~TUiFsm() override;

    static QP::QState InitStat(TUiFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TUiFsm* const me, QP::QEvt const* const e);

    void InitPeg();
    void DeInitPeg();
    // One 100 ms toolkit tick, from the system object's thread: only counted
    // here, run on the UI thread before its next event; a count that expires
    // a toolkit timer wakes the UI object.
    static void UpdatePegTimerTick();
    static void KeepAwake(char on) { m_keepAwake = on != 0 ? 1 : 0; }
    static bool KeepAwake() { return m_keepAwake != 0; }
    static void Beep(char on);
    static bool IsRunning() { return m_isRunning.load() != 0; }
    bool IsDimmed() const { return m_dimmed != 0; }
    bool IsDimArmed() const { return m_dimEvt.isArmed(); }
    bool IsPumpArmed() const { return m_pumpEvt.isArmed(); }

private:
    static QP::QState Handle(TUiFsm* const me, QP::QEvt const* const e);
    void OnKey(u32 key, u32 state, bool press);
    void OnPump();
    // The toolkit ticks counted since the last event, run on this thread.
    void TakeTicks();
    bool HasWork() const;
    // After every event: the pump armed when work waits, or else the wake-up
    // set for the first toolkit timer.
    void ArmPump();
    void OnUiTick();
    void LightFromSettings();
    void Shutdown();

    QP::QTimeEvt m_dimEvt;
    QP::QTimeEvt m_pumpEvt;
    QP::QTimeEvt m_uiTickEvt;
    u8 m_dimmed;
    GPIO* m_beeper;
    u8 m_rebootFromUi;
    u32 m_rebootTicks;
    u8 m_shutDown;
    TRebootAck m_rebootAck;
    u32 m_lastPump;  // framework tick of the last pump

    static std::atomic<u8> m_isRunning;
    static u8 m_keepAwake;
    static TUiStateMgr* m_uiStateMgr;
    static std::atomic<u32> m_pendingTicks;
    // The pending count that wakes the UI object (0: none); the one that
    // clears it from non-zero sends the wake-up.
    static std::atomic<u32> m_wakeTicks;
    static std::atomic<TUiFsm*> m_runningUi;
    static QP::QEvt m_wakeEvt;
    static GPIO* m_beeperPin;
};
