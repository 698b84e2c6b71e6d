/*
 * Shows a progress wheel and turns going home off at construction. Its text comes either from the
 * heading constructor, which sets no callback, or from the entry callback, which is handed this
 * state when data is acquired.
 */
#include "TUiStateWaiting.h"

#include "TProgressWin.h"

TUiStateWaiting::TUiStateWaiting(UiStateFuncT entry) : TUiState(new TProgressWin(PROGRESS_WHEEL)), m_entry(entry) {
    CanHome(0);
}

TUiStateWaiting::TUiStateWaiting(const TString& heading, const TString& message) : TUiStateWaiting(nullptr) {
    MyWindow()->Heading(heading, message);
}

TUiStateWaiting::~TUiStateWaiting() = default;

TProgressWin* TUiStateWaiting::MyWindow() const { return static_cast<TProgressWin*>(Window()); }

void TUiStateWaiting::DataAcquire() {
    if (m_entry != nullptr) m_entry(this);
}
