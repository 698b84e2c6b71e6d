/*
 * Turns the select list into a window worked by left and right, which run the two callbacks with
 * the window itself as argument. The searches for a previous or next item answer -1, so the base's
 * Move beeps and leaves the selection alone.
 */
#include "TSelectListStatusWin.h"

#include "PegModelDump.h"
#include "QAssert.h"
#include "TPromptBar.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TSelectListStatusWin'";
}  // namespace

TSelectListStatusWin::TSelectListStatusWin(WinKeyFuncT rightArrow, WinKeyFuncT leftArrow)
    : TSelectListWin(0, CURSOR_REPEAT_ALL, kModule), m_rightArrow(rightArrow), m_leftArrow(leftArrow) {
    if (rightArrow == nullptr) Q_FAIL(kModule);
    if (leftArrow == nullptr) Q_FAIL(kModule);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextPause));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextEnd));
    PromptBar()->Cursor(TPromptBar::CURSOR_LEFT_RIGHT);
}

TSelectListStatusWin::~TSelectListStatusWin() = default;

void TSelectListStatusWin::CursorLeft() {
    if (m_leftArrow != nullptr) m_leftArrow(this);
}

void TSelectListStatusWin::CursorRight() {
    if (m_rightArrow != nullptr) m_rightArrow(this);
}

int TSelectListStatusWin::FindPrev() const { return -1; }
int TSelectListStatusWin::FindNext() const { return -1; }
// Empty so that the base, which calls this when it shows and draws, cannot replace the prompts set
// in the constructor.
void TSelectListStatusWin::RefreshPrompt(bool) {}

void TSelectListStatusWin::Describe(PegModelItem& item) const {
    TSelectListWin::Describe(item);
    item.kind = "status-list-window";
}
