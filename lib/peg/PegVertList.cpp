/*
 * Arranges child things as rows and keeps two indexes into them, the selected row and the top row.
 * Scrolling moves the children themselves: Layout gives every item its real rectangle, with those
 * before the top index above the client area. Adding, removing or resizing items does not adjust
 * the indexes by itself, so Reinitialize must follow.
 */
#include "PegVertList.h"

#include <algorithm>

#include "PegButton.h"
#include "PegModelDump.h"

PegVertList::PegVertList(const PegRect& rect, uint16_t style) : PegWindow(rect, style), m_selected(-1), m_top(0) {}

PegVertList::~PegVertList() = default;

int PegVertList::Message(const PegMessage& msg) {
    if (msg.type == PM_SHOW) {
        // The list takes the colour of the window it is in.
        if (Parent() != nullptr) m_color = Parent()->Color();
        Layout();
    }
    return PegWindow::Message(msg);
}

void PegVertList::Resize(const PegRect& rect) {
    PegWindow::Resize(rect);
    Layout();
}

void PegVertList::Describe(PegModelItem& item) const {
    item.kind = "list";
    item.selection = m_selected;
}

PegThing* PegVertList::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return Children()[static_cast<size_t>(index)];
}

int PegVertList::IndexOf(const PegThing* item) const {
    const auto& c = Children();
    const auto it = std::find(c.begin(), c.end(), item);
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
}

void PegVertList::SetSelected(int index) {
    if (index < -1 || index >= Count()) return;
    // With nothing selected Item(-1) yields null, which the cast passes on, so no separate test is
    // needed.
    if (PegButton* old = dynamic_cast<PegButton*>(Item(m_selected))) old->SetSelected(false);
    m_selected = index;
    if (index < 0) return;
    if (PegButton* b = dynamic_cast<PegButton*>(Item(index))) b->SetSelected(true);
    EnsureVisible(index);
}

void PegVertList::SetTopIndex(int index) {
    index = std::clamp(index, 0, std::max(Count() - 1, 0));
    if (index == m_top) return;
    m_top = index;
    Layout();
    Invalidate();
}

void PegVertList::Draw(const PegRect& invalid) {
    if (Style() & FF_THIN) Rectangle(m_rect, PegBrush(BLACK, m_color, PegBrush::BF_NONE, 1));
    Rectangle(m_client, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    PegRect shown = m_client;
    const int n = VisibleCount();
    // When not even the top item fits, the clip stays the whole client area and that item is drawn
    // cut off.
    if (n > 0) shown.bottom = Item(m_top + n - 1)->Rect().bottom;
    DrawChildren(invalid & shown);
}

int PegVertList::VisibleCount() const {
    int n = 0;
    int y = m_client.top;
    for (int i = m_top; i < Count(); ++i) {
        y += Item(i)->Rect().Height();
        // y is one past the item's last row. In a client area from 0 to 99 with items 30 high, the
        // fourth ends at 119, so three count.
        if (y - 1 > m_client.bottom) break;
        ++n;
    }
    return n;
}

void PegVertList::EnsureVisible(int index) {
    if (index < 0 || index >= Count()) return;
    int top = std::min(m_top, index);
    // Least movement down: drop items from the top until index fits.
    for (;;) {
        int y = m_client.top;
        for (int i = top; i <= index; ++i) y += Item(i)->Rect().Height();
        // With the same sizes, top 0 and index 5, top stops at 3, where items 3 to 5 take 90 rows.
        // The second test ends the loop for an item taller than the list.
        if (y - 1 <= m_client.bottom || top == index) break;
        ++top;
    }
    SetTopIndex(top);
}

void PegVertList::Reinitialize() {
    // Set directly, since SetTopIndex would skip the layout when the index is unchanged.
    m_top = std::clamp(m_top, 0, std::max(Count() - 1, 0));
    if (m_selected >= Count()) m_selected = -1;
    Layout();
    Invalidate();
}

void PegVertList::Layout() {
    int y = m_client.top;
    // Starting above the client area by the heights of the earlier items puts item m_top exactly
    // at the client's top edge.
    for (int i = m_top - 1; i >= 0; --i) y -= Item(i)->Rect().Height();
    for (PegThing* item : Children()) {
        const int h = std::max(item->Rect().Height(), 0);
        const PegRect r(m_client.left, y, m_client.right, y + h - 1);
        if (r != item->Rect()) item->Resize(r);
        y += h;
    }
}
