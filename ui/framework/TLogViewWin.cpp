/*
 * Shows one page of a longer log as selectable rows, with a header line above and a scroll bar
 * beside them. Up and down go through Step, which looks for an enabled row and otherwise calls the
 * page callback with this window, so that the callback can exchange the rows. Changing rows does
 * not touch the scroll bar: the log position has to be reported separately through
 * SetPageScrollPos.
 */
#include "TLogViewWin.h"

#include <algorithm>

#include "PegModelDump.h"
#include "QAssert.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectList.h"
#include "TVScroll.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TLogViewWin'";
constexpr int kHeaderHeight = 25;
}  // namespace

TLogViewWin::TLogViewWin(WinKeyFuncT pageUp, WinKeyFuncT pageDown, WinKeyFuncT right)
    : TBaseWin(CURSOR_REPEAT_ALL),
      m_pageUp(pageUp),
      m_pageDown(pageDown),
      m_right(right),
      m_header(nullptr),
      m_list(nullptr),
      m_scroll(nullptr) {
    // Step tests the callback again, so a null that gets past this report ends in a beep.
    if (pageUp == nullptr) Q_FAIL(kModule);
    if (pageDown == nullptr) Q_FAIL(kModule);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextOptions));
    PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    const PegRect inner = InnerClientRect();
    m_header = TSelectButton::LineHeaderItem(TString(), 1);
    // Rectangle edges are inclusive, hence the - 1: with inner.top at 30 the header covers 30 to
    // 54 and the list starts at 55.
    m_header->Resize(PegRect(inner.left, inner.top, inner.right, inner.top + kHeaderHeight - 1));
    const int barLeft = inner.right - TVScroll::VSCROLL_WIDTH + 1;
    m_list = new TSelectList(PegRect(inner.left, inner.top + kHeaderHeight, barLeft - 1, inner.bottom));
    m_scroll = new TVScroll(PegRect(barLeft, inner.top + kHeaderHeight, inner.right, inner.bottom));
    Add(m_header);
    Add(m_list);
    Add(m_scroll);
    m_scroll->NItems(0);
}

TLogViewWin::~TLogViewWin() {
    delete m_header;
    delete m_list;
    delete m_scroll;
}

void TLogViewWin::HeaderText(const TString& text) {
    m_header->LabelText(text);
    m_header->Invalidate();
}

void TLogViewWin::SetPageScrollPos(unsigned short top, unsigned short count) {
    // A short page of 4 rows gives 5 items with 4 visible, a full page of 10 gives 10 and 10, and
    // a count of 25 gives 25 items with 10 visible.
    m_scroll->NItems(count < kMaxRows ? count + 1 : count);
    m_scroll->NVisible(std::min<int>(count, kMaxRows));
    m_scroll->TopIx(top);
    m_scroll->Invalidate();
}

bool TLogViewWin::AddButton(TSelectButton* b, unsigned long tag) { return InsertButton(b, tag, -1); }

bool TLogViewWin::InsertButton(TSelectButton* b, unsigned long tag, int index) {
    if (b == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    if (m_list->ListCount() >= kMaxRows) {
        // The row is taken over even on failure, so the caller must not use b after a full page
        // returned false.
        delete b;
        return false;
    }
    m_list->InsertButton(b, tag, index);
    return true;
}

void TLogViewWin::RemoveButton(TSelectButton* b) { m_list->RemoveButton(b); }
void TLogViewWin::ClearList() { m_list->ClearList(); }
int TLogViewWin::ListCount() const { return m_list->ListCount(); }
int TLogViewWin::SelectedIx() const { return m_list->Selected(); }
unsigned long TLogViewWin::SelectedTag() const { return m_list->SelectedTag(); }
TSelectButton* TLogViewWin::ButtonByIx(int ix) const { return m_list->ButtonByIx(ix); }
int TLogViewWin::ButtonIxByTag(unsigned long tag) const { return m_list->ButtonIxByTag(tag); }

void TLogViewWin::SelectedIx(int ix) {
    // With an empty list no index passes this test, so the call does nothing.
    if (ix < 0 || ix >= ListCount()) return;
    m_list->SetSelected(ix);
}

void TLogViewWin::Step(int dir, WinKeyFuncT page) {
    // Row by row, over disabled rows, while there is a row that way.
    if (m_right != nullptr) {
        for (int i = SelectedIx() + dir; i >= 0 && i < ListCount(); i += dir) {
            // Disabled rows are selected in passing too. From row 3 of 5 with row 4 disabled, down
            // moves the selection to 4, finds no enabled row and goes on to the page callback.
            SelectedIx(i);
            if (m_list->IsEnabled(i)) return;
        }
    }
    // A callback result of 0 counts as no move and beeps.
    if (page == nullptr || page(this) == 0) Beep();
}

void TLogViewWin::CursorUp() { Step(-1, m_pageUp); }

void TLogViewWin::CursorDown() { Step(1, m_pageDown); }

void TLogViewWin::CursorRight() {
    // Without a right callback the key is ignored silently, with no beep.
    if (m_right != nullptr) m_right(this);
}

void TLogViewWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "log-view-window";
}
