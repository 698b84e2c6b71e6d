/*
 * Measures and draws text that mixes font characters with icon bitmaps, and shortens or wraps what
 * is too wide. Each Draw measures with Width, compares the result with Room and hands the line to
 * DrawLine, after Ellipsized or Wrapped where needed. Width and DrawLine must treat characters
 * alike, since a line is placed by its measured width before its parts are drawn. The font set by
 * the style takes part in each measurement, so it has to be set before measuring.
 */
#include "TIconText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "PegFramework.h"
#include "PegResourceManager.h"
#include "UiTools.h"

// Indexed directly by the style number, so the order of the rows matters; each row holds colour,
// font, line spacing and horizontal justification.
const TIconText::StyleEntry TIconText::m_styles[TEXT_STYLE_COUNT] = {
    {99, 36, 30, JUST_CENTER},
    {99, 36, 30, JUST_LEFT},
    {100, 36, 30, JUST_CENTER},
    {99, 34, 25, JUST_LEFT},
    {99, 35, 25, JUST_LEFT},
    {103, 35, 25, JUST_LEFT},
    {100, 35, 25, JUST_LEFT},
    {104, 35, 25, JUST_LEFT},
    {104, 34, 25, JUST_LEFT},
    {101, 35, 25, JUST_LEFT},
    {99, 34, 25, JUST_CENTER},
    {99, 35, 25, JUST_CENTER},  // 11: the defaults
    {103, 35, 25, JUST_CENTER},
    {100, 35, 25, JUST_CENTER},
    {107, 35, 25, JUST_CENTER},
    {102, 35, 25, JUST_CENTER},
    {101, 35, 25, JUST_CENTER},
    {99, 33, 20, JUST_LEFT},
    {99, 37, 20, JUST_LEFT},
    {100, 37, 20, JUST_LEFT},
    {104, 33, 20, JUST_LEFT},
    {104, 37, 20, JUST_LEFT},
    {99, 33, 20, JUST_CENTER},
    {99, 37, 20, JUST_CENTER},
    {100, 37, 20, JUST_CENTER},
    {104, 33, 20, JUST_CENTER},
    {101, 37, 20, JUST_CENTER},
    {99, 33, 20, JUST_RIGHT},
    {99, 37, 20, JUST_RIGHT},
    {100, 37, 20, JUST_RIGHT},
    {104, 33, 20, JUST_RIGHT},
    {99, 32, 20, JUST_CENTER},
    {100, 32, 20, JUST_CENTER},
    {99, 34, 25, JUST_RIGHT},
    {99, 35, 25, JUST_RIGHT},
    {103, 35, 25, JUST_RIGHT},
    {100, 35, 25, JUST_RIGHT},
    {104, 35, 25, JUST_RIGHT},
    {104, 34, 25, JUST_RIGHT},
    {101, 35, 25, JUST_RIGHT},
    {101, 35, 25, JUST_LEFT},
    {101, 35, 25, JUST_RIGHT},
    {99, 34, 25, JUST_LEFT},
    {99, 34, 25, JUST_RIGHT},
};

const TIconText::IconMapEntry TIconText::m_iconMap[10] = {
    {0x2600, kCentred, 149},  // WarningIcon
    {0x2601, kCentred, 140},  // SummaryFail
    {0x2602, kCentred, 141},  // SummaryPass
    {0x2603, kCentred, 98},   // Directions_UD
    {0x2604, kCentred, 97},   // Directions_LR
    {0x2605, kCentred, 112},  // Ohm
    {0x2606, kCentred, 65},   // AlertIcon
    {0x2607, kCentred, 183},  // ResetableToTIcon_16x16
    {0x2608, kCentred, 184},  // NonResetableToTIcon_16x16
    {0x2609, 2, 111},         // NoBitmap: every other character up to U+266F
};

namespace {

const wchar_t kEllipsis[] = L"\u2026";

}  // namespace

TIconText::TIconText(PegThing* thing, TextStyleT style)
    : m_thing(thing), m_colorId(99), m_fontId(35), m_lineSpacing(25), m_horizJust(JUST_CENTER), m_vertJust(JUST_CENTER) {
    SetStyle(style);
}

// Overwrites colour, font, spacing and both justifications, so single settings made through the
// setters have to come after this call.
void TIconText::SetStyle(TextStyleT style) {
    const StyleEntry& e = m_styles[style < TEXT_STYLE_COUNT ? style : TEXT_STYLE_HEADING];
    m_colorId = e.colorId;
    m_fontId = e.fontId;
    m_lineSpacing = e.lineSpacing;
    m_horizJust = e.horizJust;
    m_vertJust = JUST_CENTER;
}

const PegBitmap* TIconText::BitmapFind(wchar_t c, int* offset) {
    if (!IsIcon(c)) return nullptr;
    // The last map entry stands in for icon characters without an entry of their own, so it must
    // stay at index 9.
    const IconMapEntry* entry = &m_iconMap[9];
    for (const IconMapEntry& e : m_iconMap) {
        if (e.character == static_cast<u32>(c)) {
            entry = &e;
            break;
        }
    }
    if (offset != nullptr) *offset = entry->offset;
    return PegFramework::Resources().GetBitmap(entry->bitmapId);
}

// Gives the start coordinate of a piece of the given length between a and b. With a = 10, b = 110
// and length 30, left gives 11 and right gives 79; the one pixel kept at the edge is what Room
// allows for.
int TIconText::Place(int a, int b, int length, TextJustT just) {
    switch (just) {
    case JUST_LEFT:
        return a + 1;
    case JUST_RIGHT:
        return b - length - 1;
    default:
        return CenterIt(a, b, length);
    }
}

int TIconText::Width(const wchar_t* text, size_t n) const {
    const PegFont* font = PegFramework::Resources().GetFont(m_fontId);
    int width = 0;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (!IsIcon(c)) {
            // A missing font, like a missing bitmap below, adds no width instead of failing.
            if (font != nullptr) width += PegResourceManager::CharWidth(*font, static_cast<uint32_t>(c));
            continue;
        }
        const PegBitmap* b = BitmapFind(c, nullptr);
        if (b != nullptr) width += b->width;
    }
    return width;
}

int TIconText::TextWidth(const TString& text) const {
    const wchar_t* s = text;
    return Width(s, text.Length());
}

int TIconText::Room(const PegRect& r) const {
    switch (m_horizJust) {
    case JUST_LEFT:
        return r.Width() - 1;
    case JUST_RIGHT:
        return r.Width() - 2;
    default:
        return r.Width();
    }
}

// Drops characters from the end until the rest and the ellipsis fit. With every character and the
// ellipsis 10 wide and a room of 45, "abcde" becomes "abc" and the ellipsis, 40 wide. Spaces left
// at the cut go too. In a room too small for anything, the ellipsis alone is still returned.
std::wstring TIconText::Ellipsized(const std::wstring& text, int room) const {
    const int mark = Width(kEllipsis, 1);
    size_t n = text.size();
    while (n > 0 && Width(text.data(), n) + mark > room) --n;
    while (n > 0 && text[n - 1] == L' ') --n;
    return text.substr(0, n) + kEllipsis;
}

// Fills each line with words for as long as they fit. With characters 10 wide and a room of 50,
// "ab cd ef" gives "ab cd" and "ef". Runs of spaces shrink to one, and spaces at either end are
// lost.
std::vector<std::wstring> TIconText::Wrapped(const std::wstring& text, int room) const {
    std::vector<std::wstring> out;
    std::wstring line;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = std::min(text.find(L' ', i), text.size());
        const std::wstring word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        const std::wstring longer = line.empty() ? word : line + L" " + word;
        if (line.empty() || Width(longer) <= room) {
            line = longer;
        } else {
            out.push_back(line);
            line = word;
        }
    }
    // A text without words still gives one empty line, so it keeps its place in a list.
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
}

// Walks the text in turns: a run of font characters is drawn in one call, then the icon that ended
// it, with x moving on by the width of each. The width passed in only sets the starting x. Without
// a thing the walk is the same but nothing is drawn.
void TIconText::DrawLine(const PegRect& r, const wchar_t* text, size_t n, int width) const {
    const int height = PegThing::TextHeight(m_fontId);
    int x = Place(r.left, r.right, width, m_horizJust);
    const int y = Place(r.top, r.bottom, height, m_vertJust);
    size_t i = 0;
    while (i < n) {
        size_t end = i;
        while (end < n && !IsIcon(text[end])) ++end;
        if (end > i) {
            const int count = static_cast<int>(end - i);
            if (m_thing != nullptr) m_thing->DrawText(PegPoint{x, y}, text + i, m_colorId, m_fontId, count, &r);
            x += PegThing::TextWidth(text + i, m_fontId, count);
        }
        // The run reached the end, so there is no icon at text[end] to look up.
        if (end == n) break;
        int offset = 0;
        const PegBitmap* b = BitmapFind(text[end], &offset);
        i = end + 1;
        // Width counted nothing for a missing bitmap, so x must not move here either.
        if (b == nullptr) continue;
        const int by = offset == kCentred ? CenterIt(r.top, r.bottom, b->height) : y + offset;
        if (m_thing != nullptr) m_thing->Bitmap(PegPoint{x, by}, b);
        x += b->width;
    }
}

bool TIconText::Draw(const PegRect& r, const TString& text) const {
    const wchar_t* s = text;
    const size_t n = text.Length();
    const int width = Width(s, n);
    const int room = Room(r);
    if (width <= room) {
        DrawLine(r, s, n, width);
        return true;
    }
    DrawLine(r, Ellipsized(std::wstring(s, n), room));
    return false;
}

bool TIconText::Draw(const PegRect& r, const TStringList& lines, unsigned long max) const {
    const int room = Room(r);
    std::vector<std::wstring> out;
    bool fits = true;
    for (unsigned long i = 0; i < lines.Count(); ++i) {
        const TString* text = lines[i];
        // A null entry takes up an empty line, which keeps the lines after it in position.
        if (text == nullptr) {
            out.push_back(std::wstring());
            continue;
        }
        const std::vector<std::wstring> wrapped = Wrapped(std::wstring(*text), room);
        // A single word wider than the room also comes back as one line, so the count alone does
        // not show that the text fitted.
        fits = fits && wrapped.size() == 1 && TextWidth(*text) <= room;
        out.insert(out.end(), wrapped.begin(), wrapped.end());
    }
    // Trailing empty lines take no room.
    while (out.size() > max && !out.empty() && out.back().empty()) out.pop_back();
    if (out.size() > max) {
        fits = false;
        // Must come before max - 1 below, which would wrap around for an unsigned 0.
        if (max == 0) return false;
        // The last permitted line takes over everything left: with four lines and max 2, the
        // second becomes lines two, three and four joined by spaces. The loop below shortens it if
        // it is too wide.
        std::wstring rest = out[max - 1];
        for (size_t k = max; k < out.size(); ++k) rest += L" " + out[k];
        out.resize(max);
        out.back() = rest;
    }
    PegRect line = r;
    for (const std::wstring& text : out) {
        if (!text.empty()) {
            const int width = Width(text);
            if (width <= room) {
                DrawLine(line, text.data(), text.size(), width);
            } else {
                DrawLine(line, Ellipsized(text, room));
            }
        }
        line.Shift(0, r.Height());
    }
    return fits;
}

bool TIconText::Draw(PegThing* thing, TextStyleT style, const PegRect& r, const TString& text) {
    return TIconText(thing, style).Draw(r, text);
}

bool TIconText::Draw(PegThing* thing, TextStyleT style, const PegRect& r, const TStringList& lines, unsigned long max) {
    return TIconText(thing, style).Draw(r, lines, max);
}

bool TIconText::DrawPair(PegThing* thing, TextStyleT labelStyle, TextStyleT valueStyle, const PegRect& r,
                         const TString& label, const TString& value) {
    const TIconText l(thing, labelStyle), v(thing, valueStyle);
    if (value.IsEmpty()) return l.Draw(r, label);
    PegRect room = r;
    PegRect valueRect = r;
    // Only a value at the line's end leaves the label a start of its own.
    if (v.m_horizJust == JUST_RIGHT && l.m_horizJust == JUST_LEFT) {
        // The label keeps its start (whole up to half the line: it names
        // the row); a value wider than what is left ends in an ellipsis.
        if (!label.IsEmpty()) {
            const int keep = std::min(l.TextWidth(label), r.Width() / 2) + kPairGap;
            valueRect.left = std::min(r.right, r.left + keep);
        }
        const int width = std::min(v.TextWidth(value), v.Room(valueRect));
        // Ends the label kPairGap before the value's first pixel: with r.right = 199 and a value
        // 50 wide, Place starts the value at 148 and the label's room ends at 142.
        room.right = r.right - 1 - width - kPairGap;
    }
    bool fits = true;
    if (!label.IsEmpty()) fits = room.right - room.left >= 2 && l.Draw(room, label);
    // The value is drawn first in this expression so that a label that did not fit cannot suppress
    // it.
    return v.Draw(valueRect, value) && fits;
}
