#pragma once
#include "QEvt.h"
#include "Types.h"

class TBaseWin;
class TUiState;

// Callbacks of a screen: next starts null; a callback that wants another
// screen sets it.
typedef void (*UiStateTimerFuncT)(TUiState* state, TUiState*& next);
typedef void (*UiStateSignalFuncT)(QP::QEvt const* evt, TUiState* state, TUiState*& next);
// A step of a screen written as plain functions (acquire, commit, cancel,
// rejected, entry): it reaches the window and data through the state.
typedef void (*UiStateFuncT)(TUiState* state);

// A screen: one full-screen window, owned, and the answers to keys, UI ticks
// and system signals. Each answer is the state to be current afterwards:
// null or this state to stay, a state on the stack to go back to it, a new
// state to push it (TUiStateMgr makes the transition).
class TUiState {
public:
    enum StateFlagT : u8 {
        STATE_MAIN_MENU = 1,
        STATE_STATUS = 2,
        STATE_NO_HOME = 4,  // may not be left: Menu and Status beep
        STATE_REENTERING = 16,
    };
    enum LastKeyT : u32 { KEY_NONE = 0, KEY_BACK = 1, KEY_ACCEPTED = 2, KEY_MENU = 3, KEY_STATUS = 4 };

    explicit TUiState(TBaseWin* window);
    virtual ~TUiState();
    TUiState(const TUiState&) = delete;
    TUiState& operator=(const TUiState&) = delete;

    virtual TUiState* SystemSignal(QP::QEvt const* evt);
    virtual TUiState* TimerTick();
    virtual TUiState* LeftSoftkeyButton();
    virtual TUiState* RightSoftkeyButton();
    virtual TUiState* MenuButton();
    virtual TUiState* StatusButton();
    virtual void DataAcquire();
    virtual void DataReacquire();
    virtual void DataCommit();
    virtual void DataCancel();

    TBaseWin* Window() const { return m_window; }
    // Queues the closing of the old window and shows the new one.
    void ReplaceWindow(TBaseWin* window);
    TUiState* PreviousState() const { return m_previous; }
    void PreviousState(TUiState* s) { m_previous = s; }
    TUiState* NextState() const { return m_next; }
    // Does not delete a state queued before.
    void NextState(TUiState* s) { m_next = s; }
    // Deletes a queued state that was never shown, with its window.
    void DiscardNextState();
    // n steps down the stack, stopping at a state that may not be left or
    // has no state below.
    TUiState* HomeState(short n);
    short HomeLevel() const { return m_homeLevel; }
    void HomeLevel(short n) { m_homeLevel = n; }
    u32 MiscData() const { return m_miscData; }
    void MiscData(u32 d) { m_miscData = d; }
    u32 LastKeypress() const { return m_lastKey; }

    u8 Flags() const { return m_flags; }
    void FlagSet(StateFlagT f) { m_flags = static_cast<u8>(m_flags | f); }
    void FlagClr(StateFlagT f) { m_flags = static_cast<u8>(m_flags & ~f); }
    bool CanHome() const { return (m_flags & STATE_NO_HOME) == 0; }
    void CanHome(char allow);
    bool Reentering() const { return (m_flags & STATE_REENTERING) != 0; }
    void Reentering(char on);

    void Beep();
    static void AutoCommit();
    // What the Status key shows: the slideshow when it is on, has a slide
    // kind on and the live program logs or alarms something; else the plain
    // status screen.
    static TUiState* NewStatusScreen();
    void SetTimerCallback(UiStateTimerFuncT f) { m_timerFunc = f; }
    void SetSignalCallback(UiStateSignalFuncT f) { m_signalFunc = f; }

    // The password lock.
    static bool IsSecurityEnabled();
    static bool IsSecurityUnlocked();
    static void ExtendSecurityUnlockTime();
    static void CheckSecurityUnlockTimeout();
    static constexpr u32 kUnlockMs = 300000;
    static u8 m_isSecurityUnlocked;
    static u32 m_securityUnlockTime;

protected:
    void LastKeypress(u32 key) { m_lastKey = key; }

private:
    TUiState* m_previous;
    TUiState* m_next;
    TBaseWin* m_window;
    u8 m_flags;
    u32 m_lastKey;
    u32 m_miscData;
    short m_homeLevel;
    UiStateSignalFuncT m_signalFunc;
    UiStateTimerFuncT m_timerFunc;
};
