/*
 * Turns the lists of a resource table into vectors indexed by id, so that fonts, bitmaps and
 * colours are found without a search. Install rebuilds all three vectors, and the getters check
 * the id against their size. The table and its resources are not copied, so they must outlive
 * their use here.
 */
#include "PegResourceManager.h"

const uint16_t PegResourceManager::kStandardColors[STANDARD_COLOR_COUNT] = {
    0x0000, 0xB800, 0x05E0, 0xBDE0, 0x0017, 0xB817, 0x05F7, 0xC618,
    0x8410, 0xF800, 0x07E0, 0xFFE0, 0x001F, 0xF81F, 0x07FF, 0xFFFF,
};

namespace {
// Ids beyond this are refused: the index vectors stay small.
constexpr uint32_t kMaxId = 4096;
}  // namespace

template <class T>
void PegResourceManager::Put(std::vector<T>& index, uint32_t id, T value) {
    if (id >= kMaxId) return;
    // Ids that are skipped over hold null, and a later entry with the same id replaces the earlier
    // one.
    if (index.size() <= id) index.resize(id + 1, T());
    index[id] = value;
}

void PegResourceManager::Install(const PegResourceTable* table) {
    m_table = table;
    // Cleared before the null check, so installing null leaves only the standard colours.
    m_fonts.clear();
    m_bitmaps.clear();
    m_colors.clear();
    if (table == nullptr) return;
    for (const PegFontEntry* e = table->fonts; e != nullptr && e->font != nullptr; ++e) Put(m_fonts, e->id, e->font);
    for (const PegBitmapEntry* e = table->bitmaps; e != nullptr && e->bitmap != nullptr; ++e) {
        Put(m_bitmaps, e->id, e->bitmap);
    }
    for (const PegColorEntry* e = table->colors; e != nullptr && e->id != 0; ++e) {
        // Ids 0 to 15 are skipped here, and GetColor answers them from the fixed array anyway.
        if (e->id < STANDARD_COLOR_COUNT || e->id >= kMaxId) continue;
        if (m_colors.size() <= e->id) m_colors.resize(e->id + 1, -1);
        // The mask keeps the value between 0 and 65535, so a stored colour can never look like the
        // -1 of a gap.
        m_colors[e->id] = static_cast<int32_t>(e->color & 0xFFFF);
    }
}

const PegFont* PegResourceManager::GetFont(uint32_t id) const {
    return id < m_fonts.size() ? m_fonts[id] : nullptr;
}

const PegBitmap* PegResourceManager::GetBitmap(uint32_t id) const {
    return id < m_bitmaps.size() ? m_bitmaps[id] : nullptr;
}

bool PegResourceManager::GetColor(uint32_t id, uint16_t* rgb565) const {
    int32_t value = -1;
    if (id < STANDARD_COLOR_COUNT) {
        value = kStandardColors[id];
    } else if (id < m_colors.size()) {
        value = m_colors[id];
    }
    if (value < 0) return false;
    if (rgb565 != nullptr) *rgb565 = static_cast<uint16_t>(value);
    return true;
}

uint32_t PegResourceManager::BitmapId(const PegBitmap* bitmap) const {
    if (bitmap == nullptr) return 0;
    for (uint32_t id = 0; id < m_bitmaps.size(); ++id) {
        if (m_bitmaps[id] == bitmap) return id;
    }
    return 0;
}

const PegGlyph* PegResourceManager::FindGlyph(const PegFont& font, uint32_t code) {
    int lo = 0;
    // Signed on purpose: a font without glyphs gives -1 and the loop does not start. The halving
    // relies on glyphs sorted by code.
    int hi = static_cast<int>(font.glyphCount) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uint32_t c = font.glyphs[mid].code;
        if (c == code) return &font.glyphs[mid];
        if (c < code) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return nullptr;
}

int PegResourceManager::MissingGlyphWidth(const PegFont& font) {
    // A font of height 16 gives 16 / 2 + 1 = 9 pixels.
    return font.height / 2 + 1;
}

int PegResourceManager::CharWidth(const PegFont& font, uint32_t code) {
    const PegGlyph* g = FindGlyph(font, code);
    return g != nullptr ? g->advance : MissingGlyphWidth(font);
}
