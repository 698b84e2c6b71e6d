#pragma once
#include <string>
#include <vector>

#include "PegThing.h"
#include "TString.h"
#include "TStringList.h"
#include "Types.h"

// Justification: left (or top), centre, right (or bottom).
enum TextJustT : u8 { JUST_LEFT = 0, JUST_CENTER = 1, JUST_RIGHT = 2, JUST_TOP = 0, JUST_BOTTOM = 2 };

// The 44 text styles (colour, font, line spacing, horizontal justification;
// vertical justification is always centred). Style 11 and any value from 44
// on give the defaults: colour 99, font 35, spacing 25, centred.
enum TextStyleT : u32 {
    TEXT_STYLE_TITLE = 6,
    TEXT_STYLE_HEADING = 11,
    TEXT_STYLE_SOFTKEY = 13,
    TEXT_STYLE_SOFTKEY_DISABLED = 14,
    TEXT_STYLE_SUPPLY = 36,
    TEXT_STYLE_COUNT = 44,
};

// Text drawn on a toolkit thing in a style. Characters U+2600 to U+266F
// inside a text are drawn as bitmaps (the icon map); every other character
// is drawn in the style's font.
class TIconText {
public:
    struct IconMapEntry {
        u32 character;
        s32 offset;  // below the text's top; kCentred: centred in the rectangle
        u32 bitmapId;
    };
    static constexpr s32 kCentred = -999;
    static const IconMapEntry m_iconMap[10];

    TIconText(PegThing* thing, TextStyleT style);

    void SetStyle(TextStyleT style);
    u32 ColorID() const { return m_colorId; }
    void ColorID(u32 id) { m_colorId = id; }
    u32 FontID() const { return m_fontId; }
    void FontID(u32 id) { m_fontId = id; }
    u32 LineSpacing() const { return m_lineSpacing; }
    void LineSpacing(u32 spacing) { m_lineSpacing = spacing; }
    TextJustT HorizJust() const { return m_horizJust; }
    void HorizJust(TextJustT j) { m_horizJust = j; }
    TextJustT VertJust() const { return m_vertJust; }
    void VertJust(TextJustT j) { m_vertJust = j; }

    // One line in r; true when it fitted the width of r. A line too wide
    // ends in an ellipsis where it reaches the end of r.
    bool Draw(const PegRect& r, const TString& text) const;
    // At most max lines, each in r shifted down by r's height from the one
    // before. A line too wide wraps at its word boundaries onto the lines
    // after it; what max lines cannot hold ends in an ellipsis. True when
    // every line fitted as it was.
    bool Draw(const PegRect& r, const TStringList& lines, unsigned long max) const;
    static bool Draw(PegThing* thing, TextStyleT style, const PegRect& r, const TString& text);
    static bool Draw(PegThing* thing, TextStyleT style, const PegRect& r, const TStringList& lines, unsigned long max);
    // A label and its value on one line of r: the value at its end, the
    // label in what is left before it, kPairGap away (ending in an ellipsis
    // when it does not fit there). The value is whole unless it would leave
    // the label less than its width or two fifths of r; then it ends in an
    // ellipsis. True when both fitted.
    static constexpr int kPairGap = 6;
    static bool DrawPair(PegThing* thing, TextStyleT labelStyle, TextStyleT valueStyle, const PegRect& r,
                         const TString& label, const TString& value);

    // The installed bitmap of an icon character, null outside U+2600 to
    // U+266F; offset (may be null) receives the entry's vertical offset.
    static const PegBitmap* BitmapFind(wchar_t c, int* offset);
    // Width of a line with its icons.
    int TextWidth(const TString& text) const;

private:
    struct StyleEntry {
        u32 colorId;
        u32 fontId;
        u32 lineSpacing;
        TextJustT horizJust;
    };
    static const StyleEntry m_styles[TEXT_STYLE_COUNT];

    static bool IsIcon(wchar_t c) { return c >= 0x2600 && c <= 0x266F; }
    static int Place(int a, int b, int length, TextJustT just);
    // The width a line may take in r as it is placed.
    int Room(const PegRect& r) const;
    // The longest start of text that fits room with an ellipsis after it.
    std::wstring Ellipsized(const std::wstring& text, int room) const;
    // text broken at its spaces into lines that fit room (a word wider
    // than room stays whole on a line of its own).
    std::vector<std::wstring> Wrapped(const std::wstring& text, int room) const;
    // The width of n characters with their icons; no allocation, as every
    // text of every redraw is measured.
    int Width(const wchar_t* text, size_t n) const;
    int Width(const std::wstring& text) const { return Width(text.data(), text.size()); }
    // Draws n characters of the given width (as Width measures it) in r.
    void DrawLine(const PegRect& r, const wchar_t* text, size_t n, int width) const;
    void DrawLine(const PegRect& r, const std::wstring& text) const { DrawLine(r, text.data(), text.size(), Width(text)); }

    PegThing* m_thing;
    u32 m_colorId;
    u32 m_fontId;
    u32 m_lineSpacing;
    TextJustT m_horizJust;
    TextJustT m_vertJust;
};
