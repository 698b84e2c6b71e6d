#pragma once
#include <cstdint>
#include <vector>

#include "PegResourceTypes.h"

// The standard colours, ids 0 to 15; a resource table never changes them.
enum PegStandardColorT : uint32_t {
    BLACK = 0, RED = 1, GREEN = 2, BROWN = 3, BLUE = 4, MAGENTA = 5, CYAN = 6, LIGHTGRAY = 7,
    DARKGRAY = 8, LIGHTRED = 9, LIGHTGREEN = 10, YELLOW = 11, LIGHTBLUE = 12, LIGHTMAGENTA = 13,
    LIGHTCYAN = 14, WHITE = 15, STANDARD_COLOR_COUNT = 16,
};

// Looks up the installed resources by id. Unknown ids give null (fonts,
// bitmaps) or false (colours): the caller draws nothing.
class PegResourceManager {
public:
    static const uint16_t kStandardColors[STANDARD_COLOR_COUNT];

    void Install(const PegResourceTable* table);
    const PegResourceTable* Table() const { return m_table; }

    const PegFont* GetFont(uint32_t id) const;
    const PegBitmap* GetBitmap(uint32_t id) const;
    bool GetColor(uint32_t id, uint16_t* rgb565) const;
    // The id under which a bitmap is installed, 0 when it is not.
    uint32_t BitmapId(const PegBitmap* bitmap) const;

    // Glyph of a character, null when the font has none.
    static const PegGlyph* FindGlyph(const PegFont& font, uint32_t code);
    // Advance of a character; a character without a glyph takes the width of
    // the box drawn in its place.
    static int CharWidth(const PegFont& font, uint32_t code);
    static int MissingGlyphWidth(const PegFont& font);

private:
    template <class T>
    static void Put(std::vector<T>& index, uint32_t id, T value);

    const PegResourceTable* m_table = nullptr;
    std::vector<const PegFont*> m_fonts;
    std::vector<const PegBitmap*> m_bitmaps;
    std::vector<int32_t> m_colors;  // -1: not in the table
};
