/*
 * Remembers the state a wizard returns to and works out, from the live state stack, where leaving
 * it leads. Begin opens a run, TakeHome may fill in a missing home, Leave and LevelAboveHome read
 * it, and End clears it for the next run. The static helpers touch none of this and just pass
 * titles and home levels between states.
 */
#include "TWizardHome.h"

#include "QAssert.h"
#include "TBaseWin.h"
#include "TTitleBar.h"
#include "TUiState.h"
#include "TUiStateMgr.h"

namespace {
const char* const kModule = "'TWizardHome'";
}

TWizardHome::TWizardHome() : m_home(nullptr), m_given(false), m_running(false) {}

bool TWizardHome::Begin(TUiState* home) {
    // A refused start leaves the running wizard's home untouched.
    if (m_running) return Q_FAIL(kModule);
    m_running = true;
    m_home = home;
    m_given = home != nullptr;
    return true;
}

void TWizardHome::End() {
    m_running = false;
    m_home = nullptr;
    m_given = false;
}

void TWizardHome::TakeHome(TUiState* first) {
    // A home already set wins, so a second key press changes nothing.
    if (m_home == nullptr && first != nullptr) m_home = first->PreviousState();
}

TUiState* TWizardHome::Leave(TUiState* first) const {
    // The stored state may have left the stack since, so it is looked up before it is returned.
    if (m_home != nullptr && TUiStateMgr::FindStateLevel(m_home) != TUiStateMgr::kNotOnStack) return m_home;
    return first->PreviousState();
}

short TWizardHome::LevelAboveHome() const {
    const short level = m_home != nullptr ? TUiStateMgr::FindStateLevel(m_home) : TUiStateMgr::kNotOnStack;
    // A home no longer on the stack must not become a level past every state.
    if (level == TUiStateMgr::kNotOnStack) return 1;
    // A home at level 2 gives 3.
    return static_cast<short>(level + 1);
}

void TWizardHome::CopyTitle(const TUiState* from, TUiState* to) {
    if (from == nullptr || to == nullptr || from->Window() == nullptr || to->Window() == nullptr) return;
    to->Window()->TitleBar()->Title(from->Window()->TitleBar()->Title());
    to->Window()->TitleBar()->LeftIconID(from->Window()->TitleBar()->LeftIconID());
}

void TWizardHome::HandTitle(TUiState* home, const TString& title) {
    if (home == nullptr || home->Window() == nullptr) return;
    home->Window()->TitleBar()->Title(title);
}

TUiState* TWizardHome::Follow(TUiState* from, TUiState* next, short homeLevel) {
    if (next == nullptr) return nullptr;
    CopyTitle(from, next);
    next->HomeLevel(homeLevel);
    return next;
}
