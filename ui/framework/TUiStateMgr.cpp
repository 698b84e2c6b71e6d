/*
 * Keeps the screens as a stack linked through PreviousState() and moves it on keys, ticks and
 * signals. The current state's answer goes to TranState(), which pops to a state already on the
 * stack or pushes a new one. Pushing hides the old window; popping commits or cancels states and
 * deletes them. A state given to AddState() is pushed after a pop, or deleted when a transition
 * ends without using it. The static methods reach the instance through m_thisPtr.
 */
#include "TUiStateMgr.h"

#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "TBaseWin.h"
#include "TMsg.h"
#include "UiLinks.h"
#include "TUiState.h"

TUiStateMgr* TUiStateMgr::m_thisPtr = nullptr;

namespace {
// Codes of the four key presses that reach a state operation.
constexpr u32 kLeftSoftPress = 0x4000;
constexpr u32 kStatusPress = 0x4003;
constexpr u32 kRightSoftPress = 0x4012;
constexpr u32 kMenuPress = 0x4015;
}  // namespace

TUiStateMgr::TUiStateMgr()
    : m_current(nullptr), m_mainMenu(nullptr), m_pending(nullptr), m_autoCommit(0), m_disableAutoSave(0) {
    m_thisPtr = this;
}

TUiStateMgr::~TUiStateMgr() {
    // Top down, with neither commit nor cancel. The menu pointer is cleared when its state goes,
    // so the delete after the loop only covers a menu that is not on the stack.
    while (m_current != nullptr) {
        TUiState* below = m_current->PreviousState();
        if (m_current == m_mainMenu) m_mainMenu = nullptr;
        delete m_current;
        m_current = below;
    }
    delete m_mainMenu;
    m_mainMenu = nullptr;
    delete m_pending;
    m_pending = nullptr;
    m_thisPtr = nullptr;
}

TUiState* TUiStateMgr::State() { return m_thisPtr != nullptr ? m_thisPtr->m_current : nullptr; }

bool TUiStateMgr::State(TUiState* s) {
    if (m_thisPtr == nullptr) return false;
    m_thisPtr->TranState(s);
    // The move can end elsewhere, for instance on a pending state pushed after the pop, and that
    // returns false.
    return m_thisPtr != nullptr && m_thisPtr->m_current == s;
}

bool TUiStateMgr::StateInit() {
    if (m_thisPtr == nullptr) return false;
    TUiState* menu = homeScreensLinkG->MainMenu();
    if (menu == nullptr) return false;
    m_thisPtr->m_mainMenu = menu;
    return State(menu);
}

bool TUiStateMgr::MainMenu() {
    if (m_thisPtr == nullptr || m_thisPtr->m_mainMenu == nullptr) return false;
    return State(m_thisPtr->m_mainMenu);
}

// Takes ownership even on failure, and replaces a state still waiting.
bool TUiStateMgr::AddState(TUiState* s) {
    if (m_thisPtr == nullptr) {
        delete s;
        return false;
    }
    if (m_thisPtr->m_pending != s) delete m_thisPtr->m_pending;
    m_thisPtr->m_pending = s;
    return true;
}

// 0 is the current state, 1 the one below it.
short TUiStateMgr::FindStateLevel(TUiState* s) {
    if (m_thisPtr == nullptr) return kNotOnStack;
    short n = 0;
    for (TUiState* st = m_thisPtr->m_current; st != nullptr; st = st->PreviousState(), ++n) {
        if (st == s) return n;
    }
    return kNotOnStack;
}

void TUiStateMgr::SystemSignal(QP::QEvt const* evt) {
    if (m_thisPtr == nullptr || m_thisPtr->m_current == nullptr) return;
    m_thisPtr->TranState(m_thisPtr->m_current->SystemSignal(evt));
}

void TUiStateMgr::TimerTick() {
    if (m_thisPtr == nullptr || m_thisPtr->m_current == nullptr) return;
    m_thisPtr->TranState(m_thisPtr->m_current->TimerTick());
}

void TUiStateMgr::UserMessage(u32 code) {
    if (m_thisPtr == nullptr || m_thisPtr->m_current == nullptr) return;
    // The Menu and Status handlers can delete cur, so nothing uses it after the switch. An unknown
    // code still reaches TranState() with null, which drops a pending state and the commit
    // request.
    TUiState* cur = m_thisPtr->m_current;
    TUiState* next = nullptr;
    switch (code) {
        case kLeftSoftPress: next = cur->LeftSoftkeyButton(); break;
        case kStatusPress: next = cur->StatusButton(); break;
        case kRightSoftPress: next = cur->RightSoftkeyButton(); break;
        case kMenuPress: next = cur->MenuButton(); break;
        default: break;
    }
    // Menu and Status may have ended the manager's work already (a shutdown
    // never runs inside a key, but stay safe).
    if (m_thisPtr != nullptr) m_thisPtr->TranState(next);
}

void TUiStateMgr::AutoCommit() {
    if (m_thisPtr != nullptr) m_thisPtr->m_autoCommit = 1;
}

void TUiStateMgr::DisableAutoSavePgm() {
    if (m_thisPtr != nullptr) m_thisPtr->m_disableAutoSave = 1;
}

bool TUiStateMgr::IsAutoSaveDisabled() { return m_thisPtr != nullptr && m_thisPtr->m_disableAutoSave != 0; }

void TUiStateMgr::TranState(TUiState* target) {
    if (target != nullptr && target != m_current) {
        bool onStack = false;
        for (TUiState* s = m_current; s != nullptr; s = s->PreviousState()) {
            if (s == target) {
                onStack = true;
                break;
            }
        }
        if (onStack) {
            Pop(target);
        } else {
            Push(target);
        }
    }
    // Whichever way it came: a pending state not pushed by now goes.
    if (m_pending != nullptr) {
        TUiState* p = m_pending;
        m_pending = nullptr;
        delete p;
    }
    // A commit request lasts for one transition at most.
    m_autoCommit = 0;
}

void TUiStateMgr::Push(TUiState* target) {
    TUiState* old = m_current;
    if (old != nullptr) {
        // Runs before the target's DataAcquire(), which can then read what was committed.
        if (m_autoCommit != 0) old->DataCommit();
        // The stack owns the pushed state now (normally the one it queued).
        old->NextState(nullptr);
    }
    // Meanwhile State() still gives the old state, and the target is not yet linked to it.
    target->DataAcquire();
    target->PreviousState(old);
    if (old != nullptr && old->Window() != nullptr && PegFramework::Presentation() != nullptr) {
        PegFramework::Presentation()->HideWindow(old->Window());
    }
    m_current = target;
    if (target->Window() != nullptr) TMsg::AddWin(target->Window());
    m_disableAutoSave = 0;
}

void TUiStateMgr::Pop(TUiState* target) {
    while (m_current != target && m_current != nullptr) {
        TUiState* cur = m_current;
        const bool hadPending = m_pending != nullptr;
        if (m_autoCommit != 0) {
            cur->DataCommit();
        } else {
            cur->DataCancel();
            cur->DiscardNextState();
        }
        cur->NextState(nullptr);
        // A commit that called AddState() stops the unwinding: cur stays on the stack and the new
        // state is pushed over it. A state pending from before lets the pop finish first.
        if (m_pending != nullptr && m_autoCommit != 0 && !hadPending) break;
        // Only the first state popped can commit: unwinding C, B and A to the menu commits C and
        // cancels B and A.
        m_autoCommit = 0;
        m_current = cur->PreviousState();
        delete cur;
        // An uncovered state reacquires even if the next round cancels it.
        if (m_current != nullptr) m_current->DataReacquire();
    }
    m_autoCommit = 0;
    if (m_pending != nullptr) {
        TUiState* p = m_pending;
        // Cleared before the call, since TranState() deletes whatever is still pending at its end.
        m_pending = nullptr;
        TranState(p);
        return;
    }
    if (m_current != nullptr && m_current->Window() != nullptr && PegFramework::Presentation() != nullptr) {
        // Brings back the window that Push() hid.
        PegFramework::Presentation()->AddWindow(m_current->Window());
        PegFramework::Presentation()->SetFocus(m_current->Window());
    }
    m_disableAutoSave = 0;
}
