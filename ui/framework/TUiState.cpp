/*
 * Gives a screen its default behaviour: soft keys and data steps do nothing, while Menu and Status
 * unwind the stack through TUiStateMgr. The handlers answer with the next state, null meaning
 * stay, and the manager makes the transition. A state owns its window and a queued next state, and
 * its destructor gives up both. The password lock is static, so all screens share it.
 */
#include "TUiState.h"

#include "TBaseWin.h"
#include "TMsg.h"
#include "TTimer.h"
#include "UiLinks.h"
#include "TUiStateMgr.h"

u8 TUiState::m_isSecurityUnlocked = 0;
u32 TUiState::m_securityUnlockTime = 0;


TUiState::TUiState(TBaseWin* window)
    : m_previous(nullptr),
      m_next(nullptr),
      m_window(window),
      m_flags(0),
      m_lastKey(KEY_NONE),
      m_miscData(0),
      m_homeLevel(1),
      m_signalFunc(nullptr),
      m_timerFunc(nullptr) {}

TUiState::~TUiState() {
    DiscardNextState();
    if (m_window != nullptr) TMsg::CloseWin(m_window);
    m_window = nullptr;
}

TUiState* TUiState::SystemSignal(QP::QEvt const* evt) {
    TUiState* next = nullptr;
    if (m_signalFunc != nullptr) m_signalFunc(evt, this, next);
    // A sensor conflict screen would answer SENSOR_IDENTIFIED_SIG here; the
    // port assignment screens never report one.
    return next;
}

TUiState* TUiState::TimerTick() {
    TUiState* next = nullptr;
    if (m_timerFunc != nullptr) m_timerFunc(this, next);
    return next;
}

TUiState* TUiState::LeftSoftkeyButton() { return nullptr; }

TUiState* TUiState::RightSoftkeyButton() { return nullptr; }

TUiState* TUiState::MenuButton() {
    if (!CanHome()) {
        Beep();
        return nullptr;
    }
    // Set before the unwind, which calls this state's DataCommit() or DataCancel() and can then
    // delete it.
    m_lastKey = KEY_MENU;
    // May delete this state: nothing touches a member after it.
    TUiStateMgr::MainMenu();
    return nullptr;
}

// Unwinds to the main menu first, so the status screen lies directly above it; if the menu did not
// become current, nothing is pushed.
TUiState* TUiState::StatusButton() {
    if (!CanHome()) {
        Beep();
        return nullptr;
    }
    m_lastKey = KEY_STATUS;
    // May delete this state: from here on only statics.
    if (!TUiStateMgr::MainMenu()) return nullptr;
    return NewStatusScreen();
}

TUiState* TUiState::NewStatusScreen() {
    if (uiSettingsLinkG->SlideshowSetting() != 1 || !uiSettingsLinkG->SlidesToShow()) {
        return homeScreensLinkG->Status();
    }
    return homeScreensLinkG->SlideShow();
}

void TUiState::DataAcquire() {}
void TUiState::DataReacquire() {}
void TUiState::DataCommit() {}
void TUiState::DataCancel() {}

void TUiState::ReplaceWindow(TBaseWin* window) {
    if (m_window != nullptr) TMsg::CloseWin(m_window);
    m_window = window;
    if (window != nullptr) TMsg::AddWin(window);
}

void TUiState::DiscardNextState() {
    if (m_next == nullptr) return;
    TUiState* next = m_next;
    m_next = nullptr;
    // Never shown: its window goes at once, not through the toolkit.
    delete next->m_window;
    // Nulled so that the destructor does not ask for the closing of a deleted window. That
    // destructor also discards whatever the state had queued itself.
    next->m_window = nullptr;
    delete next;
}

// With C above B above the menu, HomeState(2) from C gives the menu, but B when B may not be left,
// and C itself when C may not.
TUiState* TUiState::HomeState(short n) {
    TUiState* s = this;
    for (short i = 0; i < n; ++i) {
        if (!s->CanHome() || s->m_previous == nullptr) break;
        s = s->m_previous;
    }
    return s;
}

void TUiState::CanHome(char allow) {
    if (allow != 0) {
        FlagClr(STATE_NO_HOME);
    } else {
        FlagSet(STATE_NO_HOME);
    }
}

void TUiState::Reentering(char on) {
    if (on != 0) {
        FlagSet(STATE_REENTERING);
    } else {
        FlagClr(STATE_REENTERING);
    }
}

void TUiState::Beep() {
    if (m_window != nullptr) m_window->Beep();
}

void TUiState::AutoCommit() { TUiStateMgr::AutoCommit(); }

bool TUiState::IsSecurityEnabled() { return uiSettingsLinkG->PasswordSet(); }

bool TUiState::IsSecurityUnlocked() { return !IsSecurityEnabled() || m_isSecurityUnlocked != 0; }

void TUiState::ExtendSecurityUnlockTime() {
    if (m_isSecurityUnlocked != 0) m_securityUnlockTime = sysTimeG.load();
}

void TUiState::CheckSecurityUnlockTimeout() {
    if (m_isSecurityUnlocked == 0) return;
    // Unsigned subtraction stays right across one wrap of the clock; at exactly 300000 the lock is
    // still open.
    const u32 elapsed = sysTimeG.load() - m_securityUnlockTime;
    if (elapsed > kUnlockMs) m_isSecurityUnlocked = 0;
}
