#pragma once
#include "QEvt.h"
#include "Types.h"

class TUiState;

// The stack of screen states and every transition between them. One
// instance exists while the user interface runs; the static functions reach
// it and do nothing (answering 0, null or kNotOnStack) while there is none.
class TUiStateMgr {
public:
    static constexpr short kNotOnStack = 32767;

    TUiStateMgr();
    virtual ~TUiStateMgr();
    TUiStateMgr(const TUiStateMgr&) = delete;
    TUiStateMgr& operator=(const TUiStateMgr&) = delete;

    static TUiState* State();
    // Makes s current (push, pop or stay); whether it is current afterwards.
    static bool State(TUiState* s);
    // Pushes the main menu, the bottom of the stack.
    static bool StateInit();
    static bool MainMenu();
    // s is pushed once the next transition has popped; any other transition
    // deletes it.
    static bool AddState(TUiState* s);
    static short FindStateLevel(TUiState* s);
    static void SystemSignal(QP::QEvt const* evt);
    static void TimerTick();
    static void UserMessage(u32 code);
    static void AutoCommit();
    static void DisableAutoSavePgm();
    static bool IsAutoSaveDisabled();
    static bool Exists() { return m_thisPtr != nullptr; }

private:
    void TranState(TUiState* target);
    void Push(TUiState* target);
    void Pop(TUiState* target);

    TUiState* m_current;
    TUiState* m_mainMenu;
    TUiState* m_pending;
    u8 m_autoCommit;
    u8 m_disableAutoSave;

    static TUiStateMgr* m_thisPtr;
};
