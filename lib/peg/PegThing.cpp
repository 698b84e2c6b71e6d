/*
 * Implements the tree of things and their drawing. Insert and Remove change the tree, send the
 * show and hide messages and mark areas invalid, while Detach is the common last step of removal
 * and destruction. Each drawing operation resolves its colours or resources first, then opens a
 * Pen, which chooses the clip and gives a null screen when nothing can be seen. The static
 * draw-pass counter decides whether that clip comes from the running redraw or from the thing's
 * own visible part.
 */
#include "PegThing.h"

#include <algorithm>
#include <cwchar>

#include "L16Screen.h"
#include "PegDrawRecorder.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "PegResourceManager.h"
#include "PegTimerManager.h"

int PegThing::m_drawPass = 0;

// One drawing operation: picks the clip (the thing's part of the redraw, or
// its visible part outside a redraw), tells whether anything of bounds can
// reach the screen, records the call and restores the clip.
class PegThing::Pen {
public:
    // Afterwards Screen() is null when there is nothing to draw, and callers must test it before
    // drawing. When it is not null, the destructor puts the saved clip back.
    Pen(const PegThing* thing, const PegRect& bounds)
        : m_screen(PegFramework::Screen()), m_saved() {
        if (m_screen == nullptr) return;
        m_saved = m_screen->Clip();
        PegRect clip = m_saved;
        if (m_drawPass == 0) {
            if (!thing->IsVisible()) {
                // The clip has not been changed yet, so nothing needs restoring on this path.
                m_screen = nullptr;
                return;
            }
            clip = thing->VisibleRect();
            m_screen->SetClip(clip);
            clip = m_screen->Clip();
        }
        m_reach = bounds & clip;
        if (m_reach.IsEmpty()) {
            // The clip is restored here because the destructor does nothing once the screen
            // pointer is null.
            m_screen->SetClip(m_saved);
            m_screen = nullptr;
            return;
        }
        // Only drawing outside a redraw is reported to the screen, and only the part that the clip
        // lets through.
        if (m_drawPass == 0) m_screen->Drawn(m_reach);
        m_thing = thing;
    }
    ~Pen() {
        if (m_screen != nullptr) m_screen->SetClip(m_saved);
    }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    L16Screen* Screen() const { return m_screen; }
    // The call is only built while a recorder listens: every primitive
    // passes here, and a text's copy would cost each draw an allocation.
    template <typename Fill>
    void Record(PegDrawRecorder::CallKindT kind, const PegRect& rect, Fill fill) const {
        if (m_screen == nullptr || m_screen->Recorder() == nullptr) return;
        PegDrawRecorder::Call c{kind, m_thing, rect, std::wstring(), 0, 0, PegBrush(), 0, PegRect(), PegRect()};
        fill(c);
        m_screen->Recorder()->Add(c);
    }

private:
    L16Screen* m_screen;
    PegRect m_saved;
    PegRect m_reach;
    const PegThing* m_thing = nullptr;
};

namespace {

// The columns that the glyphs of a text drawn from x ink (a missing glyph:
// its box), in rows top to bottom; empty when nothing is inked.
PegRect InkOf(const PegFont& font, const wchar_t* text, int count, int x, int top, int bottom) {
    // Starting with right < left marks "nothing inked yet"; the first inked range replaces it and
    // later ones widen it.
    int left = 0, right = -1, advance = 0;
    auto ink = [&](int a, int b) {
        // A glyph of width 0, as a space may be, gives b = a - 1 and adds no ink, though its
        // advance still counts.
        if (b < a) return;
        if (right < left) {
            left = a;
            right = b;
        } else {
            left = std::min(left, a);
            right = std::max(right, b);
        }
    };
    for (int i = 0; i < count; ++i) {
        const int gx = x + advance;
        const PegGlyph* g = PegResourceManager::FindGlyph(font, static_cast<uint32_t>(text[i]));
        if (g == nullptr) {
            const int w = PegResourceManager::MissingGlyphWidth(font);
            // The box leaves one column free on each side: at gx 20 with w 9 it inks columns 21 to
            // 27.
            ink(gx + 1, gx + w - 2);
            advance += w;
            continue;
        }
        ink(gx + g->left, gx + g->left + g->width - 1);
        advance += g->advance;
    }
    return right < left ? PegRect() : PegRect(left, top, right, bottom);
}

bool ColorOf(uint32_t id, uint16_t* out) {
    return PegFramework::Resources().GetColor(id, out);
}

}  // namespace

PegThing::PegThing(const PegRect& rect, uint16_t id, uint16_t style)
    : m_rect(rect), m_client(rect), m_color(WHITE), m_parent(nullptr), m_id(id), m_style(style), m_visible(false) {
    // Called for the client area, which depends on both the rectangle and the frame style.
    SetStyle(style);
}

PegThing::PegThing(uint16_t id, uint16_t style) : PegThing(PegRect(), id, style) {}

// Forget comes first, while the thing is still in the tree. Each deleted child detaches itself
// from m_children, which is what makes the loop end; deleting from the back leaves the other
// entries in place. Detach comes last and has the parent repaint the area if the thing was still
// visible.
PegThing::~PegThing() {
    PegFramework::Forget(this);
    while (!m_children.empty()) delete m_children.back();
    Detach();
}

void PegThing::Detach() {
    if (m_parent == nullptr) return;
    PegThing* parent = m_parent;
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
    // The parent does the invalidating, since this thing has left the tree and its own visible
    // part would no longer be cut to its ancestors.
    if (m_visible) parent->Invalidate(m_rect);
    m_visible = false;
}

void PegThing::SetStyle(uint16_t style) {
    m_style = style;
    m_client = m_rect;
    // A thin frame takes one pixel on each side: 10, 10, 29, 19 leaves the client area 11, 11, 28,
    // 18.
    if (style & FF_THIN) m_client = PegRect(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1);
}

void PegThing::Draw(const PegRect& invalid) {
    DrawChildren(invalid);
}

void PegThing::DrawChildren(const PegRect& invalid) {
    L16Screen* screen = PegFramework::Screen();
    if (screen == nullptr) return;
    const PegRect saved = screen->Clip();
    // Starting from the current clip means a child can never draw outside what its ancestors were
    // allowed to draw.
    const PegRect area = saved & m_client & invalid;
    // A copy: a child's Draw must not be able to disturb the walk.
    const std::vector<PegThing*> children = m_children;
    for (PegThing* child : children) {
        // The copy may hold a child that an earlier sibling's Draw removed or deleted. The pointer
        // is only compared here, and is not followed unless it is still in the list.
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) continue;
        const PegRect r = child->m_rect & area;
        if (r.IsEmpty() || !child->m_visible) continue;
        // Children are drawn in list order, each with its own clip, so later ones cover earlier
        // ones.
        screen->SetClip(r);
        child->Draw(r);
    }
    screen->SetClip(saved);
}

void PegThing::SendToChildren(const PegMessage& msg) {
    // As in DrawChildren, the copy and the check below let a handler add or remove children during
    // the walk. A child added meanwhile does not get this message.
    const std::vector<PegThing*> children = m_children;
    for (PegThing* child : children) {
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) continue;
        PegMessage m = msg;
        // Only the target changes; each child sees the original source and data.
        m.target = child;
        child->Message(m);
    }
}

int PegThing::Message(const PegMessage& msg) {
    switch (msg.type) {
    case PM_SHOW:
        // Showing marks the parent before its children and hiding does the reverse, so in both
        // cases the children handle the message while this thing counts as visible.
        m_visible = true;
        SendToChildren(msg);
        break;
    case PM_HIDE:
        SendToChildren(msg);
        m_visible = false;
        break;
    default:
        break;
    }
    return 0;
}

// The first Invalidate marks the old area and the second the new one. SetStyle must run between
// the new rectangle and the message, so that children reading the client area get the new one. The
// base Message ignores PM_PARENTSIZED, so a child keeps its rectangle unless its class handles it.
void PegThing::Resize(const PegRect& rect) {
    Invalidate();
    m_rect = rect;
    SetStyle(m_style);
    Invalidate();
    PegMessage m(PM_PARENTSIZED);
    m.source = this;
    SendToChildren(m);
}

void PegThing::Describe(PegModelItem& item) const {
    item.kind = "thing";
}

void PegThing::Add(PegThing* child) { Insert(child, m_children.size()); }

void PegThing::Insert(PegThing* child, size_t index) {
    if (child == nullptr || child == this) return;
    // A thing has one parent at most. When it is already a child here, the index counts after its
    // removal: moving A to index 2 in A, B, C gives B, C, A.
    if (child->m_parent != nullptr) child->m_parent->Remove(child);
    m_children.insert(m_children.begin() + static_cast<long>(std::min(index, m_children.size())), child);
    child->m_parent = this;
    // Under a hidden parent the child stays hidden and gets its show message when the parent is
    // shown.
    if (m_visible) {
        PegMessage m(PM_SHOW, child);
        child->Message(m);
        child->Invalidate();
    }
}

// Gives null and changes nothing when the thing is not a child here. Otherwise the caller owns the
// result and must delete it or add it again.
PegThing* PegThing::Remove(PegThing* child) {
    if (child == nullptr || child->m_parent != this) return nullptr;
    if (child->m_visible) {
        PegMessage m(PM_HIDE, child);
        // Sent while the child is still attached, so its handler can still reach its parent. The
        // base handler clears the visible flag, which keeps Detach from invalidating the area
        // again.
        child->Message(m);
        Invalidate(child->m_rect);
    }
    child->Detach();
    return child;
}

// Cuts the rectangle to the client area of every ancestor up to the root. Siblings lying on top
// are not subtracted.
PegRect PegThing::VisibleRect() const {
    PegRect r = m_rect;
    for (const PegThing* p = m_parent; p != nullptr; p = p->m_parent) r = r & p->m_client;
    return r;
}

void PegThing::Invalidate() {
    Invalidate(m_rect);
}

void PegThing::Invalidate(const PegRect& r) {
    L16Screen* screen = PegFramework::Screen();
    if (screen == nullptr || !m_visible) return;
    // The area is in screen coordinates and is cut to the visible part, so a thing cannot mark
    // anything outside itself.
    screen->Invalidate(r & VisibleRect());
}

void PegThing::Rectangle(const PegRect& r, const PegBrush& brush) {
    uint16_t outline = 0, fill = 0;
    const int w = brush.width;
    // An unknown colour drops only its own part: the fill is still drawn when just the outline
    // colour is missing, and the reverse.
    const bool hasOutline = w > 0 && ColorOf(brush.outlineColor, &outline);
    const bool hasFill = brush.Filled() && ColorOf(brush.fillColor, &fill);
    if (!hasOutline && !hasFill) return;
    Pen pen(this, r);
    if (pen.Screen() == nullptr) return;
    pen.Record(PegDrawRecorder::DRAW_RECT, r, [&](PegDrawRecorder::Call& c) { c.brush = brush; });
    if (hasFill) pen.Screen()->FillRect(r, fill);
    // The outline goes over the fill and lies inside the rectangle. With edges 0 to 9 and width 2
    // it takes rows 0 to 1 and 8 to 9, and the same columns.
    if (hasOutline) {
        pen.Screen()->FillRect(PegRect(r.left, r.top, r.right, r.top + w - 1), outline);
        pen.Screen()->FillRect(PegRect(r.left, r.bottom - w + 1, r.right, r.bottom), outline);
        pen.Screen()->FillRect(PegRect(r.left, r.top, r.left + w - 1, r.bottom), outline);
        pen.Screen()->FillRect(PegRect(r.right - w + 1, r.top, r.right, r.bottom), outline);
    }
}

void PegThing::Line(int x1, int y1, int x2, int y2, const PegBrush& brush) {
    uint16_t color = 0;
    if (!ColorOf(brush.outlineColor, &color)) return;
    const int w = std::max<int>(brush.width, 1);
    // The bounds grow by the line width to the right and downwards. A line from 5, 5 to 2, 9 of
    // width 3 gets 2, 5, 7, 11.
    const PegRect bounds(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + w - 1, std::max(y1, y2) + w - 1);
    Pen pen(this, bounds);
    if (pen.Screen() == nullptr) return;
    // The recorded rectangle holds the end points in the order given, so it may count as empty;
    // the bounds are not recorded.
    pen.Record(PegDrawRecorder::DRAW_LINE, PegRect(x1, y1, x2, y2), [&](PegDrawRecorder::Call& c) { c.brush = brush; });
    pen.Screen()->Line(x1, y1, x2, y2, color, w);
}

void PegThing::Circle(int cx, int cy, int radius, const PegBrush& brush) {
    if (radius < 0) return;
    uint16_t outline = 0, fill = 0;
    const bool hasOutline = brush.width > 0 && ColorOf(brush.outlineColor, &outline);
    const bool hasFill = brush.Filled() && ColorOf(brush.fillColor, &fill);
    if (!hasOutline && !hasFill) return;
    const PegRect bounds(cx - radius, cy - radius, cx + radius, cy + radius);
    Pen pen(this, bounds);
    if (pen.Screen() == nullptr) return;
    pen.Record(PegDrawRecorder::DRAW_CIRCLE, bounds, [&](PegDrawRecorder::Call& c) { c.brush = brush; });
    // Width 0 switches the outline off, as its colour was not looked up or not found.
    pen.Screen()->Circle(cx, cy, radius, outline, hasOutline ? brush.width : 0, hasFill, fill);
}

void PegThing::Bitmap(const PegPoint& p, const PegBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return;
    const PegRect bounds(p.x, p.y, p.x + bitmap->width - 1, p.y + bitmap->height - 1);
    Pen pen(this, bounds);
    if (pen.Screen() == nullptr) return;
    pen.Record(PegDrawRecorder::DRAW_BITMAP, bounds,
               [&](PegDrawRecorder::Call& c) { c.bitmapId = PegFramework::Resources().BitmapId(bitmap); });
    pen.Screen()->Bitmap(p.x, p.y, *bitmap);
}

void PegThing::BitmapFill(const PegRect& r, const PegBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return;
    Pen pen(this, r);
    L16Screen* screen = pen.Screen();
    if (screen == nullptr) return;
    pen.Record(PegDrawRecorder::DRAW_TILE, r,
               [&](PegDrawRecorder::Call& c) { c.bitmapId = PegFramework::Resources().BitmapId(bitmap); });
    // Narrowed to the rectangle so that tiles at the right and bottom edges are cut off there. The
    // Pen restores the clip at the end.
    const PegRect clip = screen->Clip() & r;
    screen->SetClip(clip);
    // Only the tiles that touch the clip.
    const int w = bitmap->width, h = bitmap->height;
    // Steps from the rectangle's corner in whole tiles to the last one starting at or before the
    // clip, which keeps the pattern fixed whatever part is redrawn. With left 10, width 8 and clip
    // left 30 this gives 10 + 20 / 8 * 8 = 26.
    const int x0 = r.left + (clip.left - r.left) / w * w;
    const int y0 = r.top + (clip.top - r.top) / h * h;
    for (int y = y0; y <= clip.bottom; y += h) {
        for (int x = x0; x <= clip.right; x += w) screen->Bitmap(x, y, *bitmap);
    }
}

void PegThing::DrawText(const PegPoint& p, const wchar_t* text, uint32_t colorId, uint32_t fontId, int count,
                        const PegRect* box) {
    if (text == nullptr) return;
    const PegFont* font = PegFramework::Resources().GetFont(fontId);
    uint16_t color = 0;
    if (font == nullptr || !ColorOf(colorId, &color)) return;
    if (count < 0) count = static_cast<int>(std::wcslen(text));
    // An empty text has no bounds to draw in.
    if (count == 0) return;
    const int width = TextWidth(text, fontId, count);
    const PegRect bounds(p.x, p.y, p.x + width - 1, p.y + font->height - 1);
    Pen pen(this, bounds);
    if (pen.Screen() == nullptr) return;
    pen.Record(PegDrawRecorder::DRAW_TEXT, bounds, [&](PegDrawRecorder::Call& c) {
        c.text.assign(text, static_cast<size_t>(count));
        c.fontId = fontId;
        c.colorId = colorId;
        // Without a box from the caller, the recorded one is the client area as cut by the
        // ancestors.
        c.box = box != nullptr ? *box : (VisibleRect() & m_client);
        c.ink = InkOf(*font, text, count, p.x, bounds.top, bounds.bottom);
    });
    pen.Screen()->Text(p.x, p.y, text, count, *font, color);
}

// Adds up the advances, with the box width for missing glyphs, so it agrees with the advances
// InkOf uses. An unknown font or null text measures 0.
int PegThing::TextWidth(const wchar_t* text, uint32_t fontId, int count) {
    const PegFont* font = PegFramework::Resources().GetFont(fontId);
    if (font == nullptr || text == nullptr) return 0;
    if (count < 0) count = static_cast<int>(std::wcslen(text));
    int width = 0;
    for (int i = 0; i < count; ++i) width += PegResourceManager::CharWidth(*font, static_cast<uint32_t>(text[i]));
    return width;
}

int PegThing::TextHeight(uint32_t fontId) {
    const PegFont* font = PegFramework::Resources().GetFont(fontId);
    return font != nullptr ? font->height : 0;
}

void PegThing::SetTimer(uint16_t id, uint32_t first, uint32_t period) {
    // The thing and the id together name the timer, so different things can use the same id.
    // Without a timer manager the request is dropped.
    if (PegFramework::Timers() != nullptr) PegFramework::Timers()->Set(this, id, first, period);
}

void PegThing::KillTimer(uint16_t id) {
    if (PegFramework::Timers() != nullptr) PegFramework::Timers()->Kill(this, id);
}
