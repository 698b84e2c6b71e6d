/*
 * Draws a scroll thumb from three bitmaps whose ids come from the scroll bar's shared settings,
 * looked up anew at each draw.
 */
#include "PegScrollThumb.h"

#include "PegFramework.h"
#include "PegModelDump.h"
#include "PegVScroll.h"

PegScrollThumb::PegScrollThumb(const PegRect& rect) : PegThing(rect) {}

PegScrollThumb::~PegScrollThumb() = default;

void PegScrollThumb::Draw(const PegRect&) {
    const PegScrollInfo& info = PegVScroll::ScrollInfo();
    const PegResourceManager& res = PegFramework::Resources();
    const PegBitmap* top = res.GetBitmap(info.topBitmap);
    const PegBitmap* fill = res.GetBitmap(info.fillBitmap);
    const PegBitmap* bottom = res.GetBitmap(info.bottomBitmap);
    // A missing end bitmap counts as height 0, so the fill reaches that edge.
    const int topH = top != nullptr ? top->height : 0;
    const int bottomH = bottom != nullptr ? bottom->height : 0;
    if (fill != nullptr) {
        BitmapFill(PegRect(m_rect.left, m_rect.top + topH, m_rect.right, m_rect.bottom - bottomH), fill);
    } else {
        Rectangle(m_rect, PegBrush(DARKGRAY, DARKGRAY, PegBrush::BF_FILL, 0));
    }
    Bitmap(PegPoint{m_rect.left, m_rect.top}, top);
    // The edges are inclusive, hence the + 1: with bottom 49 and height 4 the bitmap starts at row
    // 46 and the fill ends at 45.
    Bitmap(PegPoint{m_rect.left, m_rect.bottom - bottomH + 1}, bottom);
}

void PegScrollThumb::Describe(PegModelItem& item) const {
    item.kind = "thumb";
}
