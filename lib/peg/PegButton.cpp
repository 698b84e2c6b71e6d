/*
 * Fills a button with its own colour, or with BLUE while it is selected, and draws the children on
 * top; Describe reports the same state.
 */
#include "PegButton.h"

#include "PegModelDump.h"

PegButton::PegButton(const PegRect& rect, uint16_t id, uint16_t style) : PegThing(rect, id, style), m_selected(false) {}

PegButton::~PegButton() = default;

void PegButton::Draw(const PegRect& invalid) {
    const uint32_t fill = m_selected ? BLUE : m_color;
    // Without FF_THIN the width is 0, so no outline is drawn.
    Rectangle(m_rect, PegBrush(BLACK, fill, PegBrush::BF_FILL, (Style() & FF_THIN) ? 1 : 0));
    DrawChildren(invalid);
}

void PegButton::Describe(PegModelItem& item) const {
    item.kind = "button";
    item.selected = m_selected;
}

void PegButton::SetSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    Invalidate();
}
