/*
 * Shows a result window with an OK key on the right and can press that key itself after a
 * countdown of ticks. The heading constructor passes no entry callback and a count of 0, so such a
 * summary stays open unless SetAutoTimeOut gives it a count.
 */
#include "TUiStateSummary.h"

#include "TPromptBar.h"
#include "TSummaryWin.h"
#include "TextIds.h"

namespace {
}  // namespace

TUiStateSummary::TUiStateSummary(UiStateFuncT entry, unsigned short count)
    : TUiState(new TSummaryWin()), m_entry(entry), m_count(count) {}

TUiStateSummary::TUiStateSummary(const TString& heading, char style) : TUiStateSummary(nullptr, 0) {
    MyWindow()->Heading(heading, style);
}

TUiStateSummary::~TUiStateSummary() = default;

TSummaryWin* TUiStateSummary::MyWindow() const { return static_cast<TSummaryWin*>(Window()); }

void TUiStateSummary::DataAcquire() {
    Window()->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    Window()->PromptBar()->VisibleRight(1);
    if (m_entry != nullptr) m_entry(this);
}

TUiState* TUiStateSummary::RightSoftkeyButton() {
    LastKeypress(KEY_ACCEPTED);
    CanHome(1);
    return HomeState(HomeLevel());
}

TUiState* TUiStateSummary::TimerTick() {
    if (m_count != 0) {
        --m_count;
        // A count of 3 drops to 2 on the first tick and to 1 on the second, which closes the
        // screen. A count of 1 drops straight to 0 and misses this test.
        if (m_count == 1) return RightSoftkeyButton();
    }
    return TUiState::TimerTick();
}
