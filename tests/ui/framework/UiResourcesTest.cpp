/*
 * Checks the installed theme table against expected values written out here: font metrics and
 * glyph order, bitmap sizes by id, and colours by id. Each lookup goes through one shared resource
 * manager, so no screen has to be created. One test also walks the texts of all languages and the
 * unit names, collects their characters in a set and looks each one up in each font. The ids just
 * outside a range are tested too, so a table that grows or shifts fails here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegResourceManager.h"
#include "TLanguageManager.h"
#include "TString.h"
#include "TUnit.h"

namespace {

// The manager is a function static that lives for the whole run, so the font and bitmap pointers
// taken from it outlast the call. The table is installed again on each call, which is why a test
// may call this directly without any setup.
const PegResourceManager& Installed() {
    static PegResourceManager res;
    res.Install(&Default_Theme_ResourceTable);
    return res;
}

TEST(UiResourcesTest, FontMetrics) {
    struct Row {
        uint32_t id;
        const char* name;
        int ascent, descent, height;
    };
    // In each row the height is the ascent plus the descent, for example 22 + 6 = 28 for font 36.
    const Row rows[] = {{32, "Fr08R", 10, 3, 13}, {33, "Fr10R", 12, 3, 15}, {34, "Fr12R", 15, 4, 19},
                        {35, "Fr12B", 15, 4, 19}, {36, "Fr18B", 22, 6, 28}, {37, "Fr10B", 12, 3, 15}};
    for (const Row& r : rows) {
        const PegFont* f = Installed().GetFont(r.id);
        ASSERT_NE(f, nullptr) << r.id;
        EXPECT_STREQ(f->name, r.name);
        EXPECT_EQ(f->ascent, r.ascent) << r.name;
        EXPECT_EQ(f->descent, r.descent) << r.name;
        EXPECT_EQ(f->height, r.height) << r.name;
        // Codes must rise strictly, so a duplicate fails as well as a wrong order. Starting at 1
        // keeps i - 1 valid and lets a font with a single glyph pass.
        for (uint16_t i = 1; i < f->glyphCount; ++i) ASSERT_LT(f->glyphs[i - 1].code, f->glyphs[i].code) << r.name;
    }
    EXPECT_EQ(Installed().GetFont(31), nullptr);
    EXPECT_EQ(Installed().GetFont(38), nullptr);
}

TEST(UiResourcesTest, EveryCharacterOfTheTextsAndUnitNamesHasAGlyphInEachFont) {
    std::set<wchar_t> chars;
    // Printable ASCII, 0x20 to 0x7E, gives 95 characters before any text is read.
    for (wchar_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
    lngMgrG.Init();
    std::vector<std::wstring> langs;
    lngMgrG.Languages(langs);
    ASSERT_EQ(langs.size(), 6u);
    for (unsigned ix = 0; ix < langs.size(); ++ix) {
        // The choice of language is state of the global manager, and String() below reads the
        // texts of the language chosen last. It is set back to 0 after the loop.
        lngMgrG.LanguageIx(static_cast<unsigned char>(ix));
        for (unsigned id = 0; id <= LNG_LAST_TEXT; ++id) {
            for (wchar_t c : lngMgrG.String(static_cast<ELngMess>(id), TLanguageManager::ALL_LINES, 0)) chars.insert(c);
        }
    }
    lngMgrG.LanguageIx(0);
    for (unsigned u = 0; u < 256; ++u) {
        const StdString label = TUnit::GetUnitText(static_cast<UmT>(u));
        for (wchar_t c : std::wstring(TString(label.c_str()))) chars.insert(c);
    }
    // Guards against a walk that read nothing: ASCII alone gives 95, so the texts and unit names
    // must add at least 26 more characters.
    EXPECT_GT(chars.size(), 120u);
    for (uint32_t id = 32; id <= 37; ++id) {
        const PegFont* f = Installed().GetFont(id);
        ASSERT_NE(f, nullptr);
        for (wchar_t c : chars) {
            // Line feeds break lines, and U+2600 to U+266F are drawn as bitmaps by TIconText, so
            // neither needs a glyph in a font.
            if (c == L'\n' || (c >= 0x2600 && c <= 0x266F)) continue;
            EXPECT_NE(PegResourceManager::FindGlyph(*f, static_cast<uint32_t>(c)), nullptr)
                << f->name << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST(UiResourcesTest, BitmapsAtTheirIdsAndSizes) {
    // id width x height, in id order from 64.
    const char* sizes =
        "36x36 16x16 17x17 17x17 17x17 1x24 1x24 1x24 1x24 1x26 24x12 24x12 24x12 24x12 24x12 24x12 24x12 "
        "36x36 18x18 17x17 17x17 20x20 20x20 20x20 20x20 20x20 20x20 20x20 20x20 36x36 18x18 36x36 18x18 "
        "17x17 17x17 36x36 18x18 36x36 18x18 10x5 5x10 5x10 10x5 105x60 17x17 17x17 17x17 16x16 17x17 "
        "36x36 18x18 240x122 240x122 17x17 17x17 17x17 1x30 1x26 75x75 75x75 75x75 75x75 75x75 75x75 75x75 "
        "75x75 75x75 17x17 17x17 36x36 18x18 18x18 36x36 36x36 240x60 240x60 25x25 25x25 36x36 18x18 36x36 "
        "24x12 5x10 5x1 5x10 17x17 18x18 240x65 240x67 240x65 240x67 50x50 50x50 240x120 240x120 60x60 "
        "18x18 18x18 18x18 18x18 18x18 36x36 36x36 36x36 36x36 36x36 60x60 60x60 60x60 60x60 60x60 18x18 "
        "36x36 60x60 18x18 36x36 60x60 36x36 36x36 14x14 14x14";
    std::istringstream in(sizes);
    uint32_t id = 64;
    // The id moves on with each size read, so the position in the list is the id: the first size
    // belongs to 64, the second to 65. A size added or dropped in the middle shifts all that
    // follow.
    for (std::string s; in >> s; ++id) {
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(s.c_str(), "%dx%d", &w, &h), 2);
        const PegBitmap* b = Installed().GetBitmap(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->width, w) << id;
        EXPECT_EQ(b->height, h) << id;
        EXPECT_NE(b->pixels, nullptr);
    }
    // 121 sizes from id 64 end at 64 + 121 = 185, the first id without a bitmap.
    EXPECT_EQ(id, 185u);
    EXPECT_EQ(kDefaultThemeBitmapCount, 121);
    EXPECT_EQ(Installed().GetBitmap(63), nullptr);
    EXPECT_EQ(Installed().GetBitmap(185), nullptr);
    // Ids are numbered separately for each kind of resource: 113 is a bitmap here, while the
    // colour test expects no colour 113.
    EXPECT_EQ(Default_Theme_PROGRAMMING_Bitmap, 113u);
    EXPECT_STREQ(Default_Theme_BitmapName(113), "PROGRAMMING");
    EXPECT_STREQ(Default_Theme_BitmapName(184), "NonResetableToTIcon_16x16");
}

TEST(UiResourcesTest, TheColoursAndTheStandardColoursEqualTheTables) {
    const uint16_t table[] = {
        0xFFFF, 0x8410, 0x0000, 0x0017, 0xC618, 0x0000, 0xFFFF, 0xFFFF, 0x0017, 0xFFFF, 0xD6DD, 0xC618,
        0xC618, 0xC618, 0x001F, 0x001F, 0x0000, 0xDEFB, 0xC618, 0x0000, 0x8410, 0xFFFF, 0x07E0, 0xB800,
        0x0000, 0xC618, 0xB800, 0xFFFC, 0x34DF, 0xF79E, 0x34DF, 0xA6DE, 0xE71C, 0xFFFF, 0xE71C,  // 16-50
        0x738E, 0x2B11, 0x3BF6, 0xC618, 0xFFFF, 0x9DD9, 0xFFFF, 0xFFFF, 0xF79E, 0xE7BF, 0xEFBF, 0xE71C,
        0xCE79, 0x6DBB, 0xA6DE, 0xE71C, 0xC61F, 0xBDFF, 0xBDFF, 0xD6BF, 0xBDFF, 0xC61F, 0x841F, 0x841F,
        0xC61F, 0x841F, 0xFFFF, 0xD6DD, 0x8410, 0x34DF, 0x3BF6, 0xFFFF, 0xFFFF, 0xA6DE, 0x0000, 0xFFFF,
        0xC800, 0x64C0, 0x0353, 0xB5F8, 0x0353, 0x1988, 0x3B10, 0x0339, 0xE75E, 0xD6DB, 0xFFB9, 0xCF5F,  // 65-112
    };
    const uint16_t standard[16] = {0x0000, 0xB800, 0x05E0, 0xBDE0, 0x0017, 0xB817, 0x05F7, 0xC618,
                                   0x8410, 0xF800, 0x07E0, 0xFFE0, 0x001F, 0xF81F, 0x07FF, 0xFFFF};
    int n = 0;
    uint16_t v = 0;
    for (uint32_t id = 16; id <= 112; ++id) {
        // Ids 51 to 64 hold no colour. They are skipped without advancing n, so id 50 reads
        // table[34] and id 65 reads table[35].
        if (id > 50 && id < 65) {
            EXPECT_FALSE(Installed().GetColor(id, &v)) << id;
            continue;
        }
        ASSERT_TRUE(Installed().GetColor(id, &v)) << id;
        EXPECT_EQ(v, table[n++]) << id;
    }
    // 35 colours from 16 to 50 and 48 from 65 to 112 make 83 entries read.
    EXPECT_EQ(n, kDefaultThemeColorCount);
    for (uint32_t id = 0; id < 16; ++id) {
        ASSERT_TRUE(Installed().GetColor(id, &v));
        EXPECT_EQ(v, standard[id]) << id;
    }
    EXPECT_FALSE(Installed().GetColor(113, &v));
}

}  // namespace
