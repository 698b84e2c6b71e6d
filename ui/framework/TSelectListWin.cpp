/*
 * Runs a window with heading lines, a list of buttons and a scroll bar. Changes to the items go to
 * the list and, while the window is visible, on to RefreshScroll, which measures the rows and
 * decides whether the bar shows; OnShow catches up on changes made before that. Up and down ask
 * FindPrev or FindNext for a target and give it to Move, which selects it, moves a radio mark
 * along and updates the prompts. Draw first repairs a missing or disabled selection, because the
 * prompts are derived from the selected item.
 */
#include "TSelectListWin.h"

#include <algorithm>

#include "Default_Theme.h"
#include "PegModelDump.h"
#include "QAssert.h"
#include "TLanguageManager.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectList.h"
#include "TVScroll.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TSelectListWin'";
constexpr u32 kCursorKeep = 16;  // a screen's own cursor mask stays
constexpr int kHeadingInset = 6;

TString Text(u32 id) { return TString(lngMgrG.String(static_cast<ELngMess>(id), TLanguageManager::ALL_LINES, 0)); }

bool IsRadio(const TSelectButton* b) { return b != nullptr && b->ButtonType() == RADIO_BUTTON_ITEM; }
bool IsCheckBox(const TSelectButton* b) { return b != nullptr && b->ButtonType() == CHECK_BUTTON_ITEM; }

}  // namespace

TSelectListWin::TSelectListWin(unsigned char flags) : TSelectListWin(flags, CURSOR_REPEAT_UP_DOWN, kModule) {}

TSelectListWin::TSelectListWin(unsigned char flags, CursorRepeatT mask, const char* module)
    : TBaseWin(mask),
      m_pageMode((flags & PAGE_MODE) != 0 ? 1 : 0),
      m_noScroll((flags & NO_SCROLL) != 0 ? 1 : 0),
      m_disableCheck(0),
      m_scroll(nullptr),
      m_list(nullptr),
      m_module(module) {
    for (int i = 0; i < kHeadingLines; ++i) {
        m_headingStyle[i] = TEXT_STYLE_HEADING;
        m_headingColor[i] = 0;
    }
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextSelect));
    PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    // The text RefreshPrompt falls back to for items without a prompt of their own. OnShow reads
    // it again, so a prompt that a screen sets before showing the window is the one kept.
    m_rightPrompt = PromptBar()->PromptRight();
    const PegRect inner = InnerClientRect();
    m_list = new TSelectList(inner);
    m_scroll = new TVScroll(PegRect(inner.right - TVScroll::VSCROLL_WIDTH + 1, inner.top, inner.right, inner.bottom));
    Add(m_list);
    Add(m_scroll);
    m_scroll->NItems(0);
}

TSelectListWin::~TSelectListWin() {
    delete m_list;
    delete m_scroll;
    m_list = nullptr;
    m_scroll = nullptr;
}

void TSelectListWin::HeadingStyle(unsigned char line, TextStyleT style, unsigned int colorId) {
    if (line >= kHeadingLines) return;
    m_headingStyle[line] = style;
    m_headingColor[line] = colorId;
    Invalidate();
}

// Index -1 is out of range, which makes the list append.
void TSelectListWin::AddButton(TSelectButton* b, unsigned long tag) { InsertButton(b, tag, -1); }

void TSelectListWin::InsertButton(TSelectButton* b, unsigned long tag, int index) {
    if (b == nullptr) {
        Q_FAIL(m_module);
        return;
    }
    m_list->InsertButton(b, tag, index);
    // A hidden window skips the measuring, as OnShow does it when the window is shown.
    if (IsVisible()) RefreshScroll();
}

void TSelectListWin::RemoveButton(TSelectButton* b) {
    m_list->RemoveButton(b);
    if (IsVisible()) RefreshScroll();
}

void TSelectListWin::ClearList() {
    m_list->ClearList();
    if (IsVisible()) RefreshScroll();
}

int TSelectListWin::ListCount() const { return m_list->ListCount(); }
TSelectButton* TSelectListWin::ButtonByIx(int ix) const { return m_list->ButtonByIx(ix); }
TSelectButton* TSelectListWin::ButtonByTag(unsigned long tag) const { return m_list->ButtonByTag(tag); }
int TSelectListWin::ButtonIxByTag(unsigned long tag) const { return m_list->ButtonIxByTag(tag); }
unsigned long TSelectListWin::Tag(int ix) const { return m_list->Tag(ix); }
int TSelectListWin::SelectedIx() const { return m_list->Selected(); }
unsigned long TSelectListWin::SelectedTag() const { return m_list->SelectedTag(); }
TSelectButton* TSelectListWin::SelectedButton() const { return m_list->SelectedButton(); }

void TSelectListWin::SelectedIx(int ix) {
    if (ix < 0 || ix >= ListCount()) return;
    SelectInList(ix);
}

void TSelectListWin::SelectInList(int ix) {
    m_list->SetSelected(ix);
    // The list shows from the bar's top row (from the first while it is off).
    if (m_scroll->Shown()) {
        m_scroll->Show(ix);
        m_list->SetTopIndex(m_scroll->TopIx());
    } else {
        m_list->SetTopIndex(0);
    }
}

void TSelectListWin::Checked(int ix, char on) {
    TSelectButton* b = ButtonByIx(ix);
    if (b == nullptr) return;
    b->Checked(on);
    // Only setting a radio mark moves the selection; clearing one leaves it where it is.
    if (on != 0 && IsRadio(b)) SelectedIx(ix);
}

bool TSelectListWin::Enabled(int ix) const { return m_list->IsEnabled(ix); }

void TSelectListWin::Enabled(int ix, char on) {
    TSelectButton* b = ButtonByIx(ix);
    if (b == nullptr) return;
    b->Enabled(on);
    // The rest is needed only when the selected item has just been disabled. With items 1 and 4
    // enabled, disabling the selected 3 selects 1, because the items above are searched first.
    if (on != 0 || ix != SelectedIx()) return;
    for (int i = ix - 1; i >= 0; --i) {
        if (Enabled(i)) return SelectInList(i);
    }
    for (int i = ix + 1; i < ListCount(); ++i) {
        if (Enabled(i)) return SelectInList(i);
    }
    // No enabled item is left. RepairSelection picks one at a later Draw, once an item is enabled
    // again.
    m_list->SetSelected(-1);
}

void TSelectListWin::EnabledByTag(unsigned long tag, char on) { Enabled(ButtonIxByTag(tag), on); }

void TSelectListWin::DisableCheck(char on) {
    m_disableCheck = on != 0 ? 1 : 0;
    Invalidate();
}

void TSelectListWin::DisableScroll(char on) {
    m_noScroll = on != 0 ? 1 : 0;
    if (IsVisible()) RefreshScroll();
}

void TSelectListWin::RefreshScroll() {
    const PegRect inner = InnerClientRect();
    PegRect list = m_list->Rect();
    // The bar takes its top and bottom from the list, so the list must have its new height before
    // this method runs; OnShow and Draw both resize it first.
    m_scroll->Resize(PegRect(inner.right - TVScroll::VSCROLL_WIDTH + 1, list.top, inner.right, list.bottom));
    int total = 0, visible = 0;
    const int height = list.Height();
    for (int i = 0; i < ListCount(); ++i) {
        TSelectButton* b = ButtonByIx(i);
        b->SetBackgroundColor(Color());
        total += b->Rect().Height();
        // A row that exactly fills the height is not counted: rows of 25 in a list 100 high give
        // 3, since the fourth brings the total to 100. PageSize adds one to this count and gets 4.
        if (total < height) ++visible;
    }
    m_scroll->NItems(ListCount());
    m_scroll->NVisible(visible);
    if (total > m_list->ClientRect().Height() && m_noScroll == 0) {
        m_scroll->Shown(true);
        // The list gives up the bar's width here and takes it back in the other branch, where it
        // also returns to its first row.
        list.right = m_scroll->Rect().left - 1;
        if (list != m_list->Rect()) m_list->Resize(list);
        m_scroll->Show(SelectedIx());
        m_list->SetTopIndex(m_scroll->TopIx());
    } else {
        m_scroll->Shown(false);
        list.right = inner.right;
        if (list != m_list->Rect()) m_list->Resize(list);
        m_list->SetTopIndex(0);
    }
}

int TSelectListWin::PageSize() const { return m_scroll->NVisible() + 1; }

// Rounds up, so that a partly filled last page counts: 10 items at 4 a page give (10 + 3) / 4 = 3.
int TSelectListWin::PageCount() const { return (ListCount() + PageSize() - 1) / PageSize(); }

// Page mode goes to the first row of the previous page, whether or not that item is enabled: with
// 4 a page, item 9 leads to 4 * (2 - 1) = 4, and items 1 to 3 lead to 0. Otherwise the search goes
// up over the enabled items and wraps to the end; with no selection it finds the last enabled one.
int TSelectListWin::FindPrev() const {
    const int sel = SelectedIx(), count = ListCount();
    if (count == 0) return -1;
    if (m_pageMode != 0) {
        const int p = PageSize();
        if (sel == 0) return -1;
        if (sel < p) return 0;
        return p * (sel / p - 1);
    }
    for (int i = sel - 1; i >= 0; --i) {
        if (Enabled(i)) return i;
    }
    for (int i = count - 1; i > sel; --i) {
        if (Enabled(i)) return i;
    }
    return -1;
}

// Page mode goes to the last row of the next page, cut to the last item: with 10 items and 4 a
// page, item 3 leads to 7 and item 7 to 9. There is no wrapping in this mode, so the last item
// answers -1. Otherwise the search goes down over the enabled items and wraps to the start.
int TSelectListWin::FindNext() const {
    const int sel = SelectedIx(), count = ListCount();
    if (count == 0) return -1;
    if (m_pageMode != 0) {
        const int p = PageSize(), last = count - 1;
        if (sel == last) return -1;
        if (sel < 0) return std::min(p - 1, last);
        if (sel / p + 1 >= PageCount()) return last;
        return std::min(p * (sel / p + 2) - 1, last);
    }
    for (int i = sel + 1; i < count; ++i) {
        if (Enabled(i)) return i;
    }
    for (int i = 0; i < sel; ++i) {
        if (Enabled(i)) return i;
    }
    return -1;
}

void TSelectListWin::CursorUp() { Move(FindPrev()); }

void TSelectListWin::CursorDown() { Move(FindNext()); }

void TSelectListWin::Move(int ix) {
    if (ix < 0) {
        Beep();
        if (m_pageMode != 0) Invalidate();
        return;
    }
    SelectInList(ix);
    TSelectButton* b = ButtonByIx(ix);
    // The radio mark follows the cursor. The loop stops at the first marked item, so it counts on
    // one mark at most; marking b comes last, so b ends up marked even if it was the one cleared.
    if (IsRadio(b) && b->Enabled()) {
        for (int i = 0; i < ListCount(); ++i) {
            TSelectButton* other = ButtonByIx(i);
            if (other->Checked()) {
                other->Checked(0);
                break;
            }
        }
        b->Checked(1);
    }
    RefreshPrompt(true);
    if (m_pageMode != 0) Invalidate();
}

void TSelectListWin::RefreshPrompt(bool redraw) {
    TPromptBar* pb = PromptBar();
    TSelectButton* item = SelectedButton();
    const int sel = SelectedIx();
    TPromptBar::CursorT cursor = TPromptBar::CURSOR_NONE;
    // Arrows make sense only with two enabled items or more. With exactly one the cursor goes, but
    // the right key stays usable; with none, or without a selection, the right key is disabled.
    if (m_list->EnabledCount() >= 2 && item != nullptr) {
        if (m_pageMode == 0) {
            cursor = (pb->Cursor() & kCursorKeep) != 0 ? pb->Cursor() : TPromptBar::CURSOR_UP_DOWN;
        } else if (m_scroll->Shown()) {
            const int p = PageSize();
            // With 10 items and 4 a page, items 0 to 3 show down, 4 to 7 show both and 8 to 9 show
            // up. When everything fits and the bar is off, page mode shows no arrows.
            if (sel < p) {
                cursor = TPromptBar::CURSOR_DOWN;
            } else if (sel / p + 1 >= PageCount()) {
                cursor = TPromptBar::CURSOR_UP;
            } else {
                cursor = TPromptBar::CURSOR_UP_DOWN;
            }
        }
    } else if (m_list->EnabledCount() == 0 || item == nullptr) {
        if (pb->EnableRight()) pb->EnableRight(0);
    }
    if (pb->Cursor() != cursor) pb->Cursor(cursor);
    if (item != nullptr && item->Enabled()) {
        item->SetSelected(true);
        TString text = m_rightPrompt;
        if (IsCheckBox(item)) {
            text = Text(item->Checked() ? kTextUncheck : kTextCheck);
            // With m_disableCheck set, an unchecked box cannot be checked, but a checked one can
            // still be cleared. The flag is written before it is read for the right key below, and
            // Message tests it too.
            item->DisableRightPrompt(!item->Checked() && m_disableCheck != 0);
        }
        if (pb->VisibleRight()) {
            const SelectButtonTypeT t = item->ButtonType();
            if (t == ARROW_BUTTON_ITEM || t == PLUS_BUTTON_ITEM || t == MINUS_BUTTON_ITEM) text = Text(kTextSelect);
            if (pb->PromptRight() != text) pb->PromptRight(text);
        }
        const bool enable = !item->DisableRightPrompt();
        if (pb->EnableRight() != enable) pb->EnableRight(enable ? 1 : 0);
    }
    if (redraw) pb->Invalidate();
}

// Leaves an enabled selection alone. Otherwise it clears every radio mark before choosing the
// first enabled item, so that the mark and the selection end up on the same item. With nothing
// enabled the selection stays at -1.
void TSelectListWin::RepairSelection() {
    TSelectButton* sel = SelectedButton();
    if (sel != nullptr && sel->Enabled()) return;
    m_list->SetSelected(-1);
    for (int i = 0; i < ListCount(); ++i) {
        if (IsRadio(ButtonByIx(i))) ButtonByIx(i)->Checked(0);
    }
    const int first = m_list->FirstEnabled();
    if (first < 0) return;
    SelectInList(first);
    if (IsRadio(ButtonByIx(first))) ButtonByIx(first)->Checked(1);
}

void TSelectListWin::Draw(const PegRect& invalid) {
    RepairSelection();
    RefreshPrompt(false);
    // A heading set while the window shows (a slide's page) moves the list
    // below it, so that no row lies under the heading.
    PegRect list = m_list->Rect();
    if (list.top != ListTop()) {
        list.top = ListTop();
        m_list->Resize(list);
        // The new top changes the list's height and with it the number of rows that fit, so the
        // bar is worked out again.
        RefreshScroll();
    }
    TBaseWin::Draw(invalid);
    const PegRect inner = InnerClientRect();
    if (!invalid.Overlaps(inner)) return;
    TStringList& lines = Heading();
    const int n = std::min<int>(static_cast<int>(lines.Count()), kHeadingLines);
    for (int i = 0; i < n; ++i) {
        const PegRect band(inner.left, inner.top + kHeadingBand * i, inner.right, inner.top + kHeadingBand * (i + 1) - 1);
        // Colour 0 means that the band is not filled and the heading is drawn on the window's own
        // background.
        if (m_headingColor[i] != 0) {
            Rectangle(band, PegBrush(m_headingColor[i], m_headingColor[i], PegBrush::BF_FILL, 0));
        }
        TIconText::Draw(this, m_headingStyle[i], PegRect(band.left + kHeadingInset, band.top, band.right, band.bottom),
                        *lines[static_cast<unsigned long>(i)]);
    }
}

void TSelectListWin::OnShow() {
    m_list->SetColor(Color());
    PegRect list = InnerClientRect();
    list.top = ListTop();
    if (list != m_list->Rect()) m_list->Resize(list);
    RefreshScroll();
    m_list->Reinitialize();
    // Read before RefreshPrompt, which may put an item's own text into the bar.
    m_rightPrompt = PromptBar()->PromptRight();
    RefreshPrompt(true);
}

// Two headings put the list 50 below the inner top; lines after the fourth do not move it further.
int TSelectListWin::ListTop() const {
    return InnerClientRect().top + kHeadingStep * std::min<int>(static_cast<int>(Heading().Count()), kHeadingLines);
}

int TSelectListWin::Message(const PegMessage& msg) {
    if (msg.type == 0x4012) {
        TSelectButton* item = SelectedButton();
        TPromptBar* pb = PromptBar();
        if (item != nullptr && item->Enabled() && pb->EnableRight() && pb->VisibleRight()) {
            // Ends the handling here, so that neither the toggle nor the base class acts on an
            // item whose right key is disabled.
            if (item->DisableRightPrompt()) return 0;
            if (IsCheckBox(item)) {
                item->Checked(item->Checked() ? 0 : 1);
                // The redraw also brings the prompt into step, as Draw calls RefreshPrompt.
                Invalidate();
            }
        }
    } else if (msg.type == PM_SHOW) {
        OnShow();
    }
    return TBaseWin::Message(msg);
}

// False only while a check box is selected; no selection counts as valid, because IsCheckBox
// accepts null.
bool TSelectListWin::ValidateData() { return !IsCheckBox(SelectedButton()); }

void TSelectListWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "select-list-window";
}
