/*
 * Draws into a 16-bit surface in memory and copies the changed rectangles to the hardware's frame
 * buffer. Invalidate collects what needs painting, TakeInvalidAreas hands it to the painter and
 * books it as drawn, and Flush sends the booked areas through MemoryToScreen. The drawing methods
 * write the surface within m_clip and do not book what they touch, so painting outside the taken
 * areas needs a call of Drawn. Init has to supply the hardware address before a Flush can reach
 * the display. Rectangles include their right and bottom edges.
 */
#include "L16Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "PegResourceManager.h"

namespace {

// The standard colours, a 6 x 6 x 6 colour cube and a grey ramp (RGB888).
constexpr std::array<uint32_t, 256> MakePalette() {
    std::array<uint32_t, 256> out{};
    int n = 0;
    for (uint32_t c : PegResourceManager::kStandardColors) {
        // Widens 5-6-5 colours by shifting alone, so the low bits stay zero: 0xFFFF becomes
        // 0xF8FCF8, not full white.
        const uint32_t r = (c >> 11) << 3, g = ((c >> 5) & 0x3F) << 2, b = (c & 0x1F) << 3;
        out[n++] = (r << 16) | (g << 8) | b;
    }
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b) out[n++] = (r * 51u << 16) | (g * 51u << 8) | (b * 51u);
    // The ramp takes the entries that are left. Step 23 gives 255, so it ends in pure white when
    // 24 entries remain; step 1 gives 11.
    for (uint32_t i = 0; n < 256; ++i, ++n) {
        const uint32_t v = i * 255u / 23u;
        out[n] = (v << 16) | (v << 8) | v;
    }
    return out;
}

// Coordinates beyond this are first cut to the screen's neighbourhood.
constexpr long long kFar = 8192;

// Cuts the segment to the box (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, const PegRect& box) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    // One p and q pair per edge: left, right, top, bottom. A negative p means the segment enters
    // across that edge, a positive one that it leaves. From x -10 to 10 with the left edge at 0, p
    // is -20 and q is -10, so the visible part starts at t = 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: it is either wholly outside or not limited by it, and the
        // division below must not see a zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    // The new start waits in ax and ay because the new end is still computed from the old start.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

}  // namespace

const std::array<uint32_t, 256> DefPalette256 = MakePalette();

// Only the size of rect is used; a negative one becomes 0. The surface is sized from m_width and
// m_height, so the class must declare those two before it.
L16Screen::L16Screen(const PegRect& rect)
    : m_width(std::max(rect.Width(), 0)),
      m_height(std::max(rect.Height(), 0)),
      m_surface(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0) {
    m_clip = ScreenRect();
}

L16Screen::~L16Screen() = default;

// Leaves the surface description untouched; while its address is null, MemoryToScreen copies
// nothing.
void L16Screen::InitHardwareSurface(int, int, DrawSurface*, int) {}

uint8_t* L16Screen::GetVideoAddress() {
    return m_hardware.address;
}

void L16Screen::Init() {
    InitHardwareSurface(m_width, m_height, &m_hardware, 0);
}

void L16Screen::MemoryToScreen() {
    const PegRect r = m_invalid & ScreenRect();
    // Pixels are copied as they are, so the hardware must also use two bytes per pixel. Its rows
    // are taken to be m_width pixels long, without padding.
    if (r.IsEmpty() || m_hardware.address == nullptr || m_hardware.bytesPerPixel != 2) return;
    const size_t stride = static_cast<size_t>(m_width) * 2;
    for (int y = r.top; y <= r.bottom; ++y) {
        // Rows shifted off the display are dropped: with an offset of 10 and a height of 240, row
        // 229 lands on 239 and row 230 is skipped.
        const int row = y + m_hardware.verticalOffset;
        if (row < 0 || row >= m_height) continue;
        std::memcpy(m_hardware.address + static_cast<size_t>(row) * stride + static_cast<size_t>(r.left) * 2,
                    &m_surface[static_cast<size_t>(y) * m_width + r.left], static_cast<size_t>(r.Width()) * 2);
    }
}

uint16_t L16Screen::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_surface[static_cast<size_t>(y) * m_width + x];
}

namespace {

// Two areas that overlap or touch make one; a full list takes the area into
// the one it grows least.
void AddArea(std::vector<PegRect>& areas, PegRect r) {
    if (r.IsEmpty()) return;
    for (;;) {
        // One pixel wider on each side, so that neighbours count as overlapping: columns 10-19
        // grow to 9-20 and meet columns 0-9.
        const PegRect grown(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
        auto it = std::find_if(areas.begin(), areas.end(), [&](const PegRect& a) { return a.Overlaps(grown); });
        if (it == areas.end()) break;
        // The joined area may now touch others, so the search starts again. Each round removes one
        // entry, which ends the loop, and the areas in the list stay apart from each other.
        r = r | *it;
        areas.erase(it);
    }
    if (areas.size() < L16Screen::kMaxAreas) {
        areas.push_back(r);
        return;
    }
    size_t best = 0;
    long long growth = -1;
    for (size_t i = 0; i < areas.size(); ++i) {
        const long long g = (areas[i] | r).Area() - areas[i].Area();
        if (growth < 0 || g < growth) {
            growth = g;
            best = i;
        }
    }
    // The wider area may touch others again, so it goes through the merge once more; the entry
    // just removed guarantees room for it.
    r = r | areas[best];
    areas.erase(areas.begin() + static_cast<long>(best));
    AddArea(areas, r);
}

PegRect Union(const std::vector<PegRect>& areas) {
    PegRect u;
    for (const PegRect& a : areas) u = u | a;
    return u;
}

}  // namespace

void L16Screen::Invalidate(const PegRect& r) {
    AddArea(m_redraw, r & ScreenRect());
}

void L16Screen::Drawn(const PegRect& r) {
    AddArea(m_drawn, r & ScreenRect());
}

PegRect L16Screen::InvalidRect() const { return Union(m_redraw); }

// The swap empties the list first, so areas invalidated during painting wait for the next call.
// The areas are booked as drawn before they are painted: the caller must paint them before the
// next Flush.
std::vector<PegRect> L16Screen::TakeInvalidAreas() {
    std::vector<PegRect> areas;
    areas.swap(m_redraw);
    for (const PegRect& a : areas) AddArea(m_drawn, a);
    return areas;
}

// Returns the bounding box, but the separate areas are what is booked for Flush, not the space
// between them.
PegRect L16Screen::TakeInvalid() { return Union(TakeInvalidAreas()); }

void L16Screen::Flush() {
    std::vector<PegRect> areas;
    areas.swap(m_drawn);
    PegRect copied;
    for (const PegRect& a : areas) {
        // m_invalid is how the area reaches MemoryToScreen; it is cleared again after the loop.
        // The counters below rise even when no hardware is attached.
        m_invalid = a & ScreenRect();
        if (m_invalid.IsEmpty()) continue;
        MemoryToScreen();
        m_stats.pixelsCopied += static_cast<uint64_t>(m_invalid.Area());
        ++m_stats.copies;
        copied = copied | m_invalid;
    }
    if (!copied.IsEmpty()) m_lastCopied = copied;
    m_invalid = PegRect();
}

void L16Screen::Put(int x, int y, uint16_t color) {
    // The clip is the only bounds check before the surface is indexed, so m_clip must stay inside
    // the screen.
    if (!m_clip.Contains(x, y)) return;
    m_surface[static_cast<size_t>(y) * m_width + x] = color;
    ++m_stats.pixelsDrawn;
}

void L16Screen::Span(int x1, int x2, int y, uint16_t color) {
    if (y < m_clip.top || y > m_clip.bottom) return;
    x1 = std::max(x1, m_clip.left);
    x2 = std::min(x2, m_clip.right);
    // Both ends are included, so 3 to 5 is three pixels; reversed ends draw nothing.
    if (x2 < x1) return;
    std::fill_n(&m_surface[static_cast<size_t>(y) * m_width + x1], x2 - x1 + 1, color);
    m_stats.pixelsDrawn += static_cast<uint64_t>(x2 - x1 + 1);
}

void L16Screen::FillRect(const PegRect& r, uint16_t color) {
    const PegRect c = r & m_clip;
    for (int y = c.top; y <= c.bottom; ++y) Span(c.left, c.right, y, color);
}

void L16Screen::Line(int x1, int y1, int x2, int y2, uint16_t color, int width) {
    width = std::max(width, 1);
    // Far-off end points are cut first, so that a huge line costs no more
    // than its visible part.
    if (std::llabs(x1) > kFar || std::llabs(x2) > kFar || std::llabs(y1) > kFar || std::llabs(y2) > kFar) {
        double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
        // The margin of twice the width keeps the cut ends, and the thick brush drawn at them, out
        // of sight.
        const PegRect box(-2 * width, -2 * width, m_width + 2 * width, m_height + 2 * width);
        if (!ClipSegment(fx1, fy1, fx2, fy2, box)) return;
        x1 = static_cast<int>(std::lround(fx1));
        y1 = static_cast<int>(std::lround(fy1));
        x2 = static_cast<int>(std::lround(fx2));
        y2 = static_cast<int>(std::lround(fy2));
    }
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Straight lines grow down (horizontal) or right (vertical) with width.
    if (dy == 0) {
        // A single point also comes here and becomes a column one pixel wide and width pixels
        // high.
        FillRect(PegRect(std::min(x1, x2), y1, std::max(x1, x2), y1 + width - 1), color);
        return;
    }
    if (dx == 0) {
        FillRect(PegRect(x1, std::min(y1, y2), x1 + width - 1, std::max(y1, y2)), color);
        return;
    }
    // The brush reaches right and down from its point, so points up to width - 1 left of or above
    // the clip can still show. Points outside are stepped over, not drawn.
    const PegRect reach(m_clip.left - width, m_clip.top - width, m_clip.right, m_clip.bottom);
    // Bresenham's error term, with dy held negative. From (0,0) to (3,1) it starts at 3 - 1 = 2
    // and gives (0,0), (1,0), (2,1), (3,1).
    long long err = static_cast<long long>(dx) + dy;
    int x = x1, y = y1;
    for (long long steps = 0; steps <= static_cast<long long>(dx) - dy; ++steps) {
        if (reach.Contains(x, y)) {
            for (int j = 0; j < width; ++j) Span(x, x + width - 1, y + j, color);
        }
        if (x == x2 && y == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void L16Screen::Circle(int cx, int cy, int r, uint16_t outline, int width, bool filled, uint16_t fill) {
    if (r < 0) return;
    // r * r + r stands for (r + 0.5) squared in whole numbers. With r = 3 the limit is 12: (3,1)
    // at distance 10 is in, (3,2) at 13 is out.
    const long long outer = static_cast<long long>(r) * r + r;
    const int inner_r = r - std::max(width, 0);
    // An outline as thick as the radius or thicker leaves no inside: -1 lies below every distance,
    // so even the centre gets the outline colour once the width exceeds the radius.
    const long long inner = inner_r >= 0 ? static_cast<long long>(inner_r) * inner_r + inner_r : -1;
    const PegRect box = PegRect(cx - r, cy - r, cx + r, cy + r) & m_clip;
    for (int y = box.top; y <= box.bottom; ++y) {
        const long long ddy = static_cast<long long>(y - cy) * (y - cy);
        for (int x = box.left; x <= box.right; ++x) {
            const long long d = static_cast<long long>(x - cx) * (x - cx) + ddy;
            if (d > outer) continue;
            if (d > inner) {
                if (width > 0) Put(x, y, outline);
            } else if (filled) {
                Put(x, y, fill);
            }
        }
    }
}

void L16Screen::Bitmap(int x, int y, const PegBitmap& bitmap) {
    if (bitmap.pixels == nullptr) return;
    const PegRect c = PegRect(x, y, x + bitmap.width - 1, y + bitmap.height - 1) & m_clip;
    const bool keyed = (bitmap.flags & PegBitmap::BMF_TRANSPARENT) != 0;
    if (c.IsEmpty()) return;
    const size_t span = static_cast<size_t>(c.right - c.left + 1);
    uint64_t drawn = 0;
    for (int py = c.top; py <= c.bottom; ++py) {
        // Skips the rows and columns the clip cut off: with x = -5 and the clip at 0, copying
        // starts at source column 5.
        const uint16_t* src = bitmap.pixels + static_cast<size_t>(py - y) * bitmap.width + (c.left - x);
        uint16_t* dst = &m_surface[static_cast<size_t>(py) * m_width + c.left];
        if (!keyed) {
            std::copy_n(src, span, dst);
            drawn += span;
            continue;
        }
        for (size_t i = 0; i < span; ++i) {
            // Key-coloured pixels leave the surface as it was and are not counted as drawn.
            if (src[i] == bitmap.transColor) continue;
            dst[i] = src[i];
            ++drawn;
        }
    }
    m_stats.pixelsDrawn += drawn;
}

// Takes exactly count characters, with no stop at a terminator, and returns their full advance in
// pixels even where the clip hides them.
int L16Screen::Text(int x, int y, const wchar_t* text, int count, const PegFont& font, uint16_t color) {
    int advance = 0;
    for (int i = 0; i < count; ++i) {
        const int gx = x + advance;
        const uint32_t code = static_cast<uint32_t>(text[i]);
        const PegGlyph* g = PegResourceManager::FindGlyph(font, code);
        if (g == nullptr) {
            // A box in place of a character the font does not have.
            const int w = PegResourceManager::MissingGlyphWidth(font);
            const int top = y + 2, bottom = y + font.ascent - 1;
            // Four one-pixel sides with a blank column left and right: a width of 8 uses columns 1
            // to 6.
            FillRect(PegRect(gx + 1, top, gx + w - 2, top), color);
            FillRect(PegRect(gx + 1, bottom, gx + w - 2, bottom), color);
            FillRect(PegRect(gx + 1, top, gx + 1, bottom), color);
            FillRect(PegRect(gx + w - 2, top, gx + w - 2, bottom), color);
            advance += w;
            continue;
        }
        // Glyph rows are padded to whole bytes: 9 pixels take 2.
        const int bytes = (g->width + 7) / 8;
        const PegRect box = PegRect(gx + g->left, y, gx + g->left + g->width - 1, y + font.height - 1) & m_clip;
        // The box is clipped already: the pixels go straight to the surface.
        uint64_t drawn = 0;
        for (int py = box.top; py <= box.bottom; ++py) {
            const uint8_t* row = font.bits + g->offset + static_cast<size_t>(py - y) * bytes;
            uint16_t* dst = &m_surface[static_cast<size_t>(py) * m_width];
            for (int px = box.left; px <= box.right; ++px) {
                const int bx = px - gx - g->left;
                // The highest bit is the leftmost pixel: column 10 is byte 1, mask 0x20.
                if (row[bx >> 3] & (0x80 >> (bx & 7))) {
                    dst[px] = color;
                    ++drawn;
                }
            }
        }
        m_stats.pixelsDrawn += drawn;
        advance += g->advance;
    }
    return advance;
}
