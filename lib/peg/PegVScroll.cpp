/*
 * Keeps a clamped scroll position over a range and turns it into the place and height of a thumb.
 * Changes of the values or of the bar's rectangle end in UpdateThumb, which recomputes ThumbRect
 * and moves the thumb if it differs. The thumb does not exist before the first PM_SHOW, so values
 * set earlier are just stored and take visible effect then. The look comes from one static
 * PegScrollInfo shared by all bars.
 */
#include "PegVScroll.h"

#include <algorithm>

#include "PegFramework.h"
#include "PegModelDump.h"
#include "PegScrollThumb.h"

PegScrollInfo PegVScroll::m_info;

PegVScroll::PegVScroll()
    : PegThing(), m_nonClient(true), m_min(0), m_max(0), m_current(0), m_visible(1), m_thumb(nullptr) {
    m_color = LIGHTGRAY;
}

PegVScroll::PegVScroll(const PegRect& rect)
    : PegThing(rect), m_nonClient(false), m_min(0), m_max(0), m_current(0), m_visible(1), m_thumb(nullptr) {
    m_color = LIGHTGRAY;
}

PegVScroll::~PegVScroll() = default;

int PegVScroll::Message(const PegMessage& msg) {
    switch (msg.type) {
    case PM_SHOW:
        // The bar takes its place first, because the thumb is created from a rectangle computed
        // out of m_rect.
        if (m_nonClient) Place();
        CreateButtons();
        UpdateThumb();
        break;
    case PM_PARENTSIZED:
        if (m_nonClient) Place();
        break;
    default:
        break;
    }
    return PegThing::Message(msg);
}

void PegVScroll::Place() {
    const PegThing* parent = Parent();
    if (parent == nullptr) return;
    const PegRect& c = parent->ClientRect();
    // Edges are inclusive: with a client right edge of 100 and a bar width of 7 the bar covers
    // columns 101 to 107.
    const PegRect r(c.right + 1, c.top, c.right + m_info.barWidth, c.bottom);
    if (r != m_rect) Resize(r);
}

void PegVScroll::Resize(const PegRect& rect) {
    PegThing::Resize(rect);
    UpdateThumb();
}

void PegVScroll::CreateButtons() {
    if (m_thumb != nullptr) return;
    m_thumb = new PegScrollThumb(ThumbRect());
    Add(m_thumb);
}

void PegVScroll::Draw(const PegRect& invalid) {
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    DrawChildren(invalid);
}

void PegVScroll::Describe(PegModelItem& item) const {
    item.kind = "vscroll";
    item.selection = m_current;
}

void PegVScroll::SetScrollValues(int minimum, int maximum, int current, int visible) {
    m_min = minimum;
    m_max = std::max(maximum, minimum);
    m_visible = std::max(visible, 1);
    SetCurrent(current);
    // SetCurrent returns early when the value stays the same, yet a new range or visible amount
    // still changes the thumb.
    UpdateThumb();
}

void PegVScroll::SetCurrent(int current) {
    // With 0 to 99 and 10 visible the last position is 90; when everything fits it is the minimum.
    const int last = std::max(m_min, m_max - m_visible + 1);
    const int v = std::clamp(current, m_min, last);
    if (v == m_current) return;
    m_current = v;
    UpdateThumb();
}

// Height shows the visible share of the range, and the top edge the position within the remaining
// travel. For a bar from 0 to 103 with offset 2, y0 is 2 and travel 100; range 0 to 99 with 10
// visible gives height 10, and current 45 gives y = 2 + 90 * 45 / 90 = 47.
PegRect PegVScroll::ThumbRect() const {
    const PegResourceManager& res = PegFramework::Resources();
    const PegBitmap* top = res.GetBitmap(m_info.topBitmap);
    const PegBitmap* bottom = res.GetBitmap(m_info.bottomBitmap);
    const int ends = (top != nullptr ? top->height : 0) + (bottom != nullptr ? bottom->height : 0);
    const int width = std::max<int>(m_info.thumbWidth, top != nullptr ? top->width : 0);
    const int y0 = m_rect.top + m_info.travelOffset;
    const int travel = m_rect.bottom - m_info.travelOffset - y0 + 1;
    if (travel <= 0) return PegRect();
    const int range = m_max - m_min + 1;
    int height = range > 0 ? static_cast<int>(static_cast<long long>(travel) * std::min(m_visible, range) / range) : travel;
    // The thumb is kept tall enough for its top and bottom bitmaps, but the travel limit wins on a
    // very short bar.
    height = std::min(std::max(height, ends), travel);
    const int steps = range - m_visible;
    const int y = steps > 0 ? y0 + static_cast<int>(static_cast<long long>(travel - height) * (m_current - m_min) / steps) : y0;
    const int x = m_rect.left + (m_rect.Width() - width) / 2;
    return PegRect(x, y, x + width - 1, y + height - 1);
}

void PegVScroll::UpdateThumb() {
    if (m_thumb == nullptr) return;
    const PegRect r = ThumbRect();
    if (r != m_thumb->Rect()) {
        m_thumb->Resize(r);
        Invalidate();
    }
}
