/*
 * Checks the built-in language tables and the classes that read them. The table tests look at raw
 * header bytes, then decode each table through a provider and a reader and compare the
 * translations with the English texts. The manager tests cover selection, lookup, text references
 * and fallback on the built-in list, while a separate test feeds a fresh manager with patched
 * copies of the English table. The assertion recorder is cleared at the start of the manager and
 * provider tests, so its count shows whether a bad input was rejected quietly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "LangImage.h"
#include "TAssertRecorder.h"
#include "TBinLangReader.h"
#include "TLangProvider.h"
#include "TLanguageManager.h"

namespace {

// Indexed by table position, which equals the language id in byte 18 of each table. The spellings
// must match text 2 of the tables, including those without accents.
const std::vector<std::wstring> kNames = {L"English", L"Français", L"Espanol", L"Italiano", L"Deutsch", L"Portugues"};
// Valid text ids run from 0 to 1291; 1292 is the first id past the end.
constexpr unsigned kCount = 1292;

// LangImage ends with a null pointer, which is not counted.
unsigned TableCount() {
    unsigned n = 0;
    while (LangImage[n] != nullptr) ++n;
    return n;
}

// The length is stored little-endian in bytes 8 to 11. The top byte is widened before the shift so
// that it cannot run into the sign bit of an int.
unsigned long TotalLength(const unsigned char* t) {
    return t[8] | t[9] << 8 | t[10] << 16 | static_cast<unsigned long>(t[11]) << 24;
}

// All texts of one built-in table, each as its lines joined by line feeds.
std::vector<std::wstring> AllTexts(unsigned lang) {
    TBinLangReader reader(new TLangProvider(LangImage[lang]));
    EXPECT_TRUE(reader.Load(TBinLangReader::HEADER_AND_TEXTS));
    std::vector<std::wstring> texts;
    std::vector<std::wstring> lines;
    for (unsigned id = 0; id < kCount; ++id) {
        // The last argument is a minimum number of lines; 0 adds no padding, so the joined text
        // has just its own lines.
        EXPECT_TRUE(reader.Strings(id, lines, 0)) << id;
        std::wstring all;
        for (size_t i = 0; i < lines.size(); ++i) all += (i ? L"\n" : L"") + lines[i];
        texts.push_back(all);
    }
    return texts;
}

// The "{n}" and "{n:w}" placeholders of a text.
std::multiset<std::wstring> Placeholders(const std::wstring& s) {
    // A multiset ignores the order, which a translation may change, but still notices a
    // placeholder that occurs twice in one text and once in the other.
    std::multiset<std::wstring> found;
    // The search goes on just after the opening brace, not after the closing one. In "{1 {0}" the
    // first inner text "1 {0" is rejected for its blank and brace, and the second pass still finds
    // "0".
    for (size_t open = s.find(L'{'); open != std::wstring::npos; open = s.find(L'{', open + 1)) {
        const size_t close = s.find(L'}', open);
        if (close == std::wstring::npos) break;
        const std::wstring inner = s.substr(open + 1, close - open - 1);
        if (!inner.empty() && inner.find_first_not_of(L"0123456789:") == std::wstring::npos) found.insert(inner);
    }
    return found;
}

// Collects the symbols U+2600 to U+2605 with their number of occurrences, so a translation may
// move a symbol but not drop or double it.
std::multiset<wchar_t> IconCharacters(const std::wstring& s) {
    std::multiset<wchar_t> found;
    for (wchar_t c : s) {
        if (c >= 0x2600 && c <= 0x2605) found.insert(c);
    }
    return found;
}

// A copy of the English table with some bytes changed.
std::vector<unsigned char> Patched(std::initializer_list<std::pair<size_t, unsigned char>> changes) {
    // The size comes from the table's own header. Offsets in the changes must lie below it,
    // because the writes are not range-checked.
    std::vector<unsigned char> t(LangImage[0], LangImage[0] + TotalLength(LangImage[0]));
    for (const auto& c : changes) t[c.first] = c.second;
    return t;
}

// Gives each test a manager that has been through Init and lists the built-in tables. Tests that
// need an empty list build their own manager and leave Init out.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAssertRecorder::Clear();
        mgr.Init();
    }
    TLanguageManager mgr;
};

}  // namespace

TEST(LangTables, HeadersFollowTheTableFormat) {
    ASSERT_EQ(TableCount(), 6u);
    for (unsigned lang = 0; lang < 6; ++lang) {
        const unsigned char* t = LangImage[lang];
        SCOPED_TRACE(lang);
        // Little-endian, so byte 0 holds 0x45; the test with broken tables changes just that byte.
        EXPECT_EQ(t[0] | t[1] << 8 | t[2] << 16 | static_cast<unsigned long>(t[3]) << 24, 0x628EFE45u);
        // 5 units are 20 bytes, so the header covers t[0] to t[19].
        EXPECT_EQ(t[6], 5);   // header length in 4-byte units
        EXPECT_EQ(t[12] | t[13] << 8, kCount);
        EXPECT_EQ(t[14] | t[15] << 8, 0);
        EXPECT_EQ(t[16], 4);  // 2-byte offsets, UTF-8
        EXPECT_EQ(t[17], 1);
        EXPECT_EQ(t[18], lang);
        EXPECT_EQ(t[19], lang == 0 ? 0 : 1);
        // Texts 0 and 1 empty, text 2 the language's own name.
        const std::vector<std::wstring> texts = AllTexts(lang);
        // Fatal on failure, because the next lines index into the vector.
        ASSERT_EQ(texts.size(), kCount);
        EXPECT_EQ(texts[0], L"");
        EXPECT_EQ(texts[1], L"");
        EXPECT_EQ(texts[2], kNames[lang]);
        TBinLangReader reader(new TLangProvider(t));
        ASSERT_TRUE(reader.Load(TBinLangReader::HEADER_AND_TEXTS));
        EXPECT_EQ(reader.LangName(), kNames[lang]);
        std::vector<std::wstring> lines;
        EXPECT_FALSE(reader.Strings(kCount, lines, 2));
        EXPECT_EQ(lines, (std::vector<std::wstring>{L"???", L""}));
    }
}

TEST(LangTables, TranslationsMatchTheEnglishTexts) {
    const std::vector<std::wstring> en = AllTexts(0);
    size_t quoted = 0;
    for (const std::wstring& t : en) quoted += !t.empty();
    // Guards against a table that decodes to mostly empty texts, with which the comparisons below
    // would prove little.
    EXPECT_GT(quoted, 900u);
    for (unsigned lang = 1; lang < 6; ++lang) {
        const std::vector<std::wstring> tr = AllTexts(lang);
        // Starts at 3 because texts 0 and 1 are empty and text 2, the language's own name, differs
        // by design.
        for (unsigned id = 3; id < kCount; ++id) {
            SCOPED_TRACE(testing::Message() << "language " << lang << " text " << id);
            EXPECT_EQ(en[id].empty(), tr[id].empty());
            // Callers pick lines by index, so a translation needs the same number of line feeds.
            EXPECT_EQ(std::count(en[id].begin(), en[id].end(), L'\n'), std::count(tr[id].begin(), tr[id].end(), L'\n'));
            EXPECT_EQ(Placeholders(en[id]), Placeholders(tr[id]));
            EXPECT_EQ(IconCharacters(en[id]), IconCharacters(tr[id]));
        }
    }
    // Texts that start with a symbol keep it.
    EXPECT_EQ(en[395], L"\u2601 Measurement Failed");
    EXPECT_EQ(en[666], L"Press \u2604 to adjust\ndisplay brightness");
}

TEST_F(LanguageManagerTest, ListsTheSixTablesInIdOrder) {
    std::vector<std::wstring> names;
    mgr.Languages(names);
    EXPECT_EQ(names, kNames);
    for (unsigned char ix = 0; ix < 6; ++ix) {
        mgr.LanguageIx(ix);
        EXPECT_EQ(mgr.LanguageIx(), ix);
        EXPECT_EQ(mgr.LanguageID(), ix);
        EXPECT_EQ(mgr.String(LNG_LANGUAGE_NAME, TLanguageManager::ALL_LINES, 0), kNames[ix]);
        EXPECT_EQ(mgr.CharSetIx(ix), ix == 0 ? 0 : 1);
        EXPECT_EQ(mgr.CharSetID(ix), ix == 0 ? 0 : 1);
    }
    // 6 is the first index past the list; an unknown index or id gives 255.
    EXPECT_EQ(mgr.CharSetIx(6), 255);
    EXPECT_EQ(mgr.CharSetID(9), 255);
    // The loop left index 5 selected. An index out of range goes back to the first language
    // instead of keeping 5, and the unknown id 77 below does the same.
    mgr.LanguageIx(9);
    EXPECT_EQ(mgr.LanguageIx(), 0);
    EXPECT_EQ(mgr.String(LNG_LANGUAGE_NAME, TLanguageManager::ALL_LINES, 0), L"English");
    mgr.LanguageID(4);
    EXPECT_EQ(mgr.String(LNG_LANGUAGE_NAME, TLanguageManager::ALL_LINES, 0), L"Deutsch");
    mgr.LanguageID(77);
    EXPECT_EQ(mgr.LanguageIx(), 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(LanguageManagerTest, LinesAndWholeTexts) {
    // Before any selection the first language answers.
    EXPECT_EQ(mgr.String(static_cast<ELngMess>(13), 0, 0), L"OK");
    const ELngMess twoLines = static_cast<ELngMess>(666);
    struct Case {
        ELngMess id;
        unsigned line;
        const wchar_t* text;
    } cases[] = {
        {static_cast<ELngMess>(13), 0, L"OK"},
        {static_cast<ELngMess>(13), 1, L""},
        {twoLines, 1, L"display brightness"},
        {twoLines, TLanguageManager::ALL_LINES, L"Press \u2604 to adjust\ndisplay brightness"},
        {LNG_NO_TEXT, TLanguageManager::ALL_LINES, L""},
        {LNG_FIRST_TEXT, 0, L""},
    };
    // A line past the end of a text reads as empty, and ALL_LINES joins the lines with line feeds.
    for (const Case& c : cases) EXPECT_EQ(mgr.String(c.id, c.line, 0), c.text) << c.id << "/" << c.line;

    std::vector<std::wstring> lines{L"kept"};
    // LNG_NO_TEXT leaves the caller's vector as it was.
    mgr.Strings(LNG_NO_TEXT, lines, 3, 0);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"kept"});
    mgr.Strings(static_cast<ELngMess>(13), lines, 3, 0);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"OK", L"", L""}));
    // The line count is a minimum, not a limit: asking for 1 still gives both lines, while asking
    // for 3 above padded "OK" with two empty ones.
    mgr.Strings(twoLines, lines, 1, 1);
    EXPECT_EQ(lines.size(), 2u);

    // The search runs over the selected language, so the German word is looked up after switching
    // to index 4.
    EXPECT_EQ(mgr.FindFirst(L"OK"), 13u);
    EXPECT_EQ(mgr.FindFirst(L"no such text"), LNG_NO_TEXT);
    mgr.LanguageIx(4);
    EXPECT_EQ(mgr.FindFirst(L"Zurück"), 10u);
}

// A reference is an underscore followed by digits alone. Numbers too large, even with 21 digits,
// give 1292 with the flag still set; that id has no text, so the lookup of "_99999" is empty. A
// string that is no reference is returned unchanged.
TEST_F(LanguageManagerTest, TextReferences) {
    struct Case {
        const wchar_t* s;
        unsigned id;
        char ok;
    } cases[] = {
        {L"_12", 12, 1}, {L"_", 0, 0}, {L"_1a", 0, 0}, {L"12", 0, 0}, {L"", 0, 0},
        {L"_1291", 1291, 1}, {L"_1292", 1292, 1}, {L"_99999", 1292, 1}, {L"_123456789012345678901", 1292, 1},
    };
    for (const Case& c : cases) {
        // Neither 0 nor 1, so a call that forgets to write the flag is noticed.
        char ok = 7;
        EXPECT_EQ(TLanguageManager::AsId(c.s, &ok), c.id) << c.s;
        EXPECT_EQ(ok, c.ok) << c.s;
    }
    EXPECT_EQ(mgr.String(std::wstring(L"_13")), L"OK");
    EXPECT_EQ(mgr.String(std::wstring(L"_99999")), L"");
    EXPECT_EQ(mgr.String(std::wstring(L"plain")), L"plain");
}

TEST_F(LanguageManagerTest, Utf8LookupInAnotherLanguageKeepsTheCurrentOne) {
    mgr.LanguageIx(4);
    // The second argument is a language id. The literal is split because the "a" after \xA7 would
    // otherwise be read as another hex digit.
    EXPECT_EQ(mgr.GetUTF8String(LNG_LANGUAGE_NAME, 1), "Fran\xC3\xA7" "ais");
    EXPECT_EQ(mgr.GetUTF8String(static_cast<ELngMess>(123), 0), "gpm");
    EXPECT_EQ(mgr.GetUTF8String(static_cast<ELngMess>(666), 0), "Press \xE2\x98\x84 to adjust\ndisplay brightness");
    EXPECT_EQ(mgr.GetUTF8String(LNG_LANGUAGE_NAME, 42), "English");  // unknown id: the first table
    EXPECT_EQ(mgr.GetUTF8String(LNG_NO_TEXT, 0), "");
    EXPECT_EQ(mgr.GetUTF8String(LNG_LANGUAGE_NAME, 4), "Deutsch");
    EXPECT_EQ(mgr.LanguageIx(), 4);
    EXPECT_EQ(mgr.String(LNG_LANGUAGE_NAME, 0, 0), L"Deutsch");
    // The borrowed table is unloaded again: switching still works.
    mgr.LanguageIx(1);
    EXPECT_EQ(mgr.String(LNG_LANGUAGE_NAME, 0, 0), L"Français");

    EXPECT_EQ(TLanguageManager::UTF8Convert(std::string("\xC3\xA9t\xC3\xA9")), L"\u00E9t\u00E9");
    EXPECT_EQ(TLanguageManager::UTF8Convert(std::wstring(L"\u2602 ok")), "\xE2\x98\x82 ok");
}

TEST(LanguageList, BrokenAndDuplicateTablesAreLeftOut) {
    TAssertRecorder::Clear();
    // The provider reads the bytes in place, so these vectors are declared before the manager and
    // outlive it.
    const std::vector<unsigned char> badVersion = Patched({{17, 2}});
    const std::vector<unsigned char> badMagic = Patched({{0, 0x46}});
    const std::vector<unsigned char> shortTable = Patched({{8, 24}, {9, 0}});  // ends inside the name
    // Only the id byte changes, so the copy still carries English texts under the German id.
    const std::vector<unsigned char> german = Patched({{18, 4}});
    const std::vector<unsigned char> italian = Patched({{18, 3}});

    TLanguageManager mgr;
    for (const std::vector<unsigned char>* t : {&badVersion, &badMagic, &shortTable})
        mgr.AddToLangList(new TLangProvider(t->data()));
    mgr.AddToLangList(new TLangProvider(nullptr));
    std::vector<std::wstring> names;
    mgr.Languages(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(mgr.String(static_cast<ELngMess>(13), 0, 0), L"");
    EXPECT_EQ(mgr.CharSetIx(0), 255);

    // Inserted by language id; a second table with a listed id is dropped.
    mgr.AddToLangList(new TLangProvider(german.data()));
    mgr.AddToLangList(new TLangProvider(LangImage[0]));
    mgr.AddToLangList(new TLangProvider(italian.data()));
    mgr.AddToLangList(new TLangProvider(LangImage[4]));
    mgr.Languages(names);
    // The ids arrive as 4, 0, 3, 4 and are listed as 0, 3, 4. The third name is "English" because
    // the patched copy came first and the real German table was dropped.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"English", L"English", L"English"}));
    mgr.LanguageIx(2);
    EXPECT_EQ(mgr.LanguageID(), 4);
    EXPECT_EQ(mgr.String(static_cast<ELngMess>(13), 0, 0), L"OK");

    // A table too short for its own offset table loads its header but no texts.
    const std::vector<unsigned char> noRoom = Patched({{8, 0x00}, {9, 0x01}});
    TBinLangReader reader(new TLangProvider(noRoom.data()));
    EXPECT_TRUE(reader.Load(TBinLangReader::HEADER_ONLY));
    EXPECT_FALSE(reader.Load(TBinLangReader::HEADER_AND_TEXTS));
    std::vector<std::wstring> lines;
    EXPECT_FALSE(reader.Strings(13, lines, 2));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST(LangProvider, CursorStaysInsideTheTable) {
    TAssertRecorder::Clear();
    TLangProvider p(LangImage[0]);
    unsigned char buf[8];
    // Preset to a wrong value, so the check below shows that a failed read sets it to 0.
    unsigned long got = 9;
    EXPECT_FALSE(p.Read(buf, 4, got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(p.Seek(0));
    EXPECT_EQ(p.DataPointer(), nullptr);
    // The three calls on the closed provider record one assertion between them.
    EXPECT_EQ(TAssertRecorder::Count(), 1u);

    ASSERT_TRUE(p.Open());
    EXPECT_TRUE(p.Read(buf, 4, got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(p.DataPointer(), LangImage[0] + 4);
    // Seeking past the end succeeds, and the read after it succeeds too with 0 bytes; reaching the
    // end shows in the count, not in the result.
    EXPECT_TRUE(p.Seek(TotalLength(LangImage[0]) + 100));
    EXPECT_TRUE(p.Read(buf, 8, got));
    EXPECT_EQ(got, 0u);
    // With 3 bytes left, a request for 8 is cut to 3.
    EXPECT_TRUE(p.Seek(TotalLength(LangImage[0]) - 3));
    EXPECT_TRUE(p.Read(buf, 8, got));
    EXPECT_EQ(got, 3u);
    p.Close();
    EXPECT_FALSE(p.Read(buf, 1, got));
    EXPECT_FALSE(TLangProvider(nullptr).Open());
}
