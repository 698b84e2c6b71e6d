#pragma once
#include <cstdint>

// The toolkit's resource formats. A resource table lists fonts, bitmaps and
// colours by id; each list ends with a null resource (colours: with id 0).

// One glyph of a 1-bit font: its rows span the font's whole height (ascent
// above the baseline, descent below), each row (width + 7) / 8 bytes, most
// significant bit leftmost, starting at x offset left within the advance.
struct PegGlyph {
    uint16_t code;
    uint8_t advance;
    int8_t left;
    uint8_t width;
    uint32_t offset;  // into the font's bits
};

// A proportional font of wide characters; glyphs sorted by code.
struct PegFont {
    const char* name;
    uint8_t ascent;
    uint8_t descent;
    uint8_t height;
    uint16_t glyphCount;
    const PegGlyph* glyphs;
    const uint8_t* bits;
};

// A 16-bit RGB565 bitmap, rows top to bottom. With BMF_TRANSPARENT set,
// pixels equal to transColor are not drawn.
struct PegBitmap {
    enum FlagT : uint8_t { BMF_NONE = 0, BMF_TRANSPARENT = 1 };
    uint16_t width;
    uint16_t height;
    uint8_t flags;
    uint16_t transColor;
    const uint16_t* pixels;
};

struct PegFontEntry {
    const PegFont* font;
    uint32_t id;
};

struct PegBitmapEntry {
    const PegBitmap* bitmap;
    uint32_t id;
};

struct PegColorEntry {
    uint32_t color;  // RGB565
    uint32_t id;
};

struct PegResourceTable {
    uint32_t reserved;
    const PegFontEntry* fonts;
    const PegBitmapEntry* bitmaps;
    const PegColorEntry* colors;
};
