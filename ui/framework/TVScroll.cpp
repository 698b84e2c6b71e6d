/*
 * Keeps a list position in items and maps it onto the toolkit's scroll bar. Changes to the count,
 * the visible rows or the top index end in TopIx, which clamps, adds or removes the bar and then
 * redraws it. While off the screen the bar remembers its former parent, so it can return there.
 */
#include "TVScroll.h"

#include <algorithm>

#include "PegModelDump.h"

TVScroll::TVScroll() : PegVScroll(), m_items(0), m_visibleItems(0), m_top(0), m_home(nullptr) { SetId(kId); }

TVScroll::TVScroll(const PegRect& rect)
    : PegVScroll(rect), m_items(0), m_visibleItems(0), m_top(0), m_home(nullptr) {
    SetId(kId);
}

TVScroll::~TVScroll() = default;

int TVScroll::Message(const PegMessage& msg) { return PegVScroll::Message(msg); }

void TVScroll::Resize(const PegRect& rect) { PegVScroll::Resize(rect); }

void TVScroll::CreateButtons() { PegVScroll::CreateButtons(); }

void TVScroll::Describe(PegModelItem& item) const {
    PegVScroll::Describe(item);
    item.kind = "item-scroll";
}

void TVScroll::NItems(int n) {
    m_items = std::max(n, 0);
    m_canSelect.Capacity(static_cast<unsigned long>(m_items));
    m_canSelect.Fill(1);
    m_selected.Capacity(static_cast<unsigned long>(m_items));
    m_selected.Fill(0);
    TopIx(0);
}

void TVScroll::NVisible(int n) {
    m_visibleItems = std::max(n, 0);
    // Clamps the old top again, as the limit has moved: with 10 items and top 7, going from 3 to 5
    // visible rows pulls the top back to 5.
    TopIx(m_top);
}

int TVScroll::TopIxMax() const { return std::max(0, m_items - m_visibleItems); }

void TVScroll::TopIx(int ix) {
    m_top = std::clamp(ix, 0, TopIxMax());
    Shown(m_visibleItems < m_items);
    Update();
}

void TVScroll::Show(int ix) {
    if (ix < m_top) {
        TopIx(ix);
    } else if (ix >= m_top + m_visibleItems) {
        // Makes ix the last visible row: with top 0 and 5 rows, item 9 gives top 5, showing 5 to
        // 9.
        TopIx(ix - m_visibleItems + 1);
    }
}

int TVScroll::Width() const { return m_items > m_visibleItems ? VSCROLL_WIDTH : 0; }

void TVScroll::Shown(bool on) {
    if (on && Parent() == nullptr && m_home != nullptr) {
        m_home->Add(this);
    } else if (!on && Parent() != nullptr) {
        // Save the parent before removing the bar, as it is the only way back. A bar that never
        // had a parent stays off.
        m_home = Parent();
        m_home->Remove(this);
    }
}

void TVScroll::Update() {
    // The range ends at the last index, not at the count, and an empty list still gets the valid
    // range 0 to 0 with one visible item.
    SetScrollValues(0, std::max(m_items - 1, 0), m_top, std::max(m_visibleItems, 1));
    Invalidate();
}
