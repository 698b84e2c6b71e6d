/*
 * Paints the frame, the client background and then the children, in that order so that the fill
 * does not cover them.
 */
#include "PegWindow.h"

#include "PegModelDump.h"
#include "PegVScroll.h"

PegWindow::PegWindow(const PegRect& rect, uint16_t style) : PegThing(rect, 0, style) {}

PegWindow::PegWindow(uint16_t style) : PegThing(PegRect(), 0, style) {}

PegWindow::~PegWindow() = default;

void PegWindow::Draw(const PegRect& invalid) {
    if (Style() & FF_THIN) Rectangle(m_rect, PegBrush(BLACK, m_color, PegBrush::BF_NONE, 1));
    Rectangle(m_client, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    DrawChildren(invalid);
}

void PegWindow::Describe(PegModelItem& item) const {
    item.kind = "window";
}

// The new bar is a non-client one and is not yet added to the window.
PegVScroll* PegWindow::CreateVScroll() {
    return new PegVScroll();
}
