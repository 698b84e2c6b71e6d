/*
 * Pins down the edge cases of StdString and StrTokenizer in one table, then writes and reads a
 * real file. Each table row holds a label, a function that returns its findings as text, and the
 * text expected. Rows often join a return value and the string left behind with a bar, so that one
 * comparison covers both the result and the side effect. The functions run only inside the test
 * and build their own objects, so rows do not depend on one another.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "StdString.h"
#include "StrTokenizer.h"

namespace {

// A row of the table; what is printed on failure, since the compared texts alone would not tell
// which row broke.
struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expect;
};

// A conversion result and the string it left behind.
template <class V>
std::string Conv(const char* text) {
    StdString s(text);
    // The conversion may change s, so it is finished in its own statement before s is read for the
    // result.
    const V v = static_cast<V>(s);
    return std::to_string(v) + "|" + s;
}

// The brackets make empty tokens visible: a, nothing and b give [a][][b].
std::string Tokens(const StrTokenizer& t) {
    std::string r;
    for (int i = 0; i < t.GetSize(); ++i) r += "[" + t[i] + "]";
    return r;
}

std::string Fmt(const char* fmt, const char* arg) {
    StdString s("old");
    // The old content must vanish even when the output is empty. With the format %s and 3000
    // letters, 1025 remain, which fits a buffer of 2 + 1024 bytes with one kept for the
    // terminator.
    s.Format(fmt, arg);
    return s;
}

// Integer conversions work in 32 bits whatever the width of long. Decimal text stops at the signed
// limits even for unsigned long, so 3000000000 gives 2147483647, while hex text may use all 32
// bits. The row for yes and 1 joins two results without a separator: 1|yes followed by 1|1.
const std::vector<Case> kCases = {
    // Conversions change the string: trimmed and lower-cased in place.
    {"long of blanks around 42", [] { return Conv<long>(" 42 "); }, "42|42"},
    {"long of 0X1F is hex", [] { return Conv<long>("0X1F"); }, "31|0x1f"},
    {"long of 1f stops at f", [] { return Conv<long>("1f"); }, "1|1f"},
    {"long of max has x, no hex", [] { return Conv<long>("max"); }, "0|max"},
    {"long of 12abc", [] { return Conv<long>("12abc"); }, "12|12abc"},
    {"long saturates high", [] { return Conv<long>("99999999999"); }, "2147483647|99999999999"},
    {"long saturates low", [] { return Conv<long>("-3000000000"); }, "-2147483648|-3000000000"},
    {"long of 32-bit hex wraps", [] { return Conv<long>("0xFFFFFFFF"); }, "-1|0xffffffff"},
    {"unsigned of -1", [] { return Conv<unsigned long>("-1"); }, "4294967295|-1"},
    {"unsigned decimal saturates", [] { return Conv<unsigned long>("3000000000"); }, "2147483647|3000000000"},
    {"unsigned hex full range", [] { return Conv<unsigned long>("0xffffffff"); }, "4294967295|0xffffffff"},
    {"unsigned hex beyond 32 bits", [] { return Conv<unsigned long>("0x1ffffffff"); }, "4294967295|0x1ffffffff"},
    {"bool of blanks around On", [] { return Conv<bool>(" On "); }, "1|on"},
    {"bool of TRUE", [] { return Conv<bool>("TRUE"); }, "1|true"},
    {"bool of yes / 1", [] { return Conv<bool>("yes") + Conv<bool>("1"); }, "1|yes1|1"},
    {"bool of 2", [] { return Conv<bool>("2"); }, "0|2"},
    {"bool of empty", [] { return Conv<bool>(""); }, "0|"},
    {"double keeps the string", [] { return Conv<double>(" 2.5kg"); }, "2.500000| 2.5kg"},
    {"double of no number", [] { return Conv<double>("abc"); }, "0.000000|abc"},
    // Sub-strings clamp their bounds.
    {"Left(-3)", [] { return StdString("abc").Left(-3); }, ""},
    {"Right(-3)", [] { return StdString("abc").Right(-3); }, ""},
    {"Left(10)", [] { return StdString("abc").Left(10); }, "abc"},
    {"Right(2)", [] { return StdString("abc").Right(2); }, "bc"},
    {"Mid(5, 2)", [] { return StdString("abc").Mid(5, 2); }, ""},
    {"Mid(1, 10)", [] { return StdString("abc").Mid(1, 10); }, "bc"},
    {"Mid(-1, 2)", [] { return StdString("abc").Mid(-1, 2); }, "ab"},
    {"Mid(1)", [] { return StdString("abc").Mid(1UL); }, "bc"},
    {"Mid(7)", [] { return StdString("abc").Mid(7UL); }, ""},
    // Editing.
    {"Replace a by aa", [] {
         StdString s("aaa");
         // Inserted text is not searched again, otherwise replacing a by aa would never end. Three
         // matches turn three letters into six.
         const int n = s.Replace("a", "aa");
         return std::to_string(n) + "|" + s;
     }, "3|aaaaaa"},
    {"Replace by null removes", [] {
         StdString s("a-b-c");
         const int n = s.Replace("-", nullptr);
         return std::to_string(n) + "|" + s;
     }, "2|abc"},
    {"Replace of empty old", [] {
         StdString s("abc");
         return std::to_string(s.Replace("", "x")) + "|" + s;
     }, "0|abc"},
    {"Replace chars", [] {
         StdString s("a.b.c");
         return std::to_string(s.Replace('.', '/')) + "|" + s;
     }, "2|a/b/c"},
    {"TrimRight('x') of xxx", [] { return StdString("xxx").TrimRight('x'); }, ""},
    {"Trim blanks only", [] { return StdString(" \t\r\n").Trim(); }, ""},
    {"Trim both ends", [] { return StdString("\t a b \n").Trim(); }, "a b"},
    {"TrimLeft set", [] { return StdString("--+a-").TrimLeft("-+"); }, "a-"},
    {"Insert past end on ab", [] {
         StdString s("ab");
         // A position beyond the end is pulled back to the end, and the return value is the new
         // length, here 3.
         return std::to_string(s.Insert(10, '!')) + "|" + s;
     }, "3|ab!"},
    {"Insert on empty", [] {
         StdString s;
         s.Insert(0, '!');
         return std::string(s);
     }, "!"},
    {"Insert text inside", [] {
         StdString s("ad");
         return std::to_string(s.Insert(1, "bc")) + "|" + s;
     }, "4|abcd"},
    {"Delete inside / past end", [] {
         StdString s("abcdef");
         // Removes b and c, leaving adef; the next call starts at 9, past the four remaining
         // characters, and changes nothing.
         s.Delete(1, 2);
         s.Delete(9, 1);
         return std::string(s);
     }, "adef"},
    {"Remove char", [] { return StdString("a,b,,c").Remove(','); }, "abc"},
    {"MakeReverse", [] { return StdString("abc").MakeReverse(); }, "cba"},
    {"Normalize", [] { return StdString("  MiXed ").Normalize(); }, "mixed"},
    // Searches.
    {"Find forms", [] {
         const StdString s("abcabc");
         // The second argument is where the search starts: from 2 the match for bc at 1 is skipped
         // and the one at 4 is found. A null text counts as not found.
         return std::to_string(s.Find("bc")) + "," + std::to_string(s.Find("bc", 2L)) + "," +
                std::to_string(s.Find('c', 3U)) + "," + std::to_string(s.Find("zz") == StdString::npos) + "," +
                std::to_string(s.Find(static_cast<const char*>(nullptr)) == StdString::npos);
     }, "1,4,5,1,1"},
    {"ReverseFind forms", [] {
         const StdString s("abcabc");
         // The start bounds where a match may begin, looking backwards: from 3 the bc at 4 is out
         // of reach, so the one at 1 is returned.
         return std::to_string(s.ReverseFind('a')) + "," + std::to_string(s.ReverseFind("bc", 3U)) + "," +
                std::to_string(s.ReverseFind(nullptr, 3U) == StdString::npos);
     }, "3,1,1"},
    {"Compare and CompareNoCase", [] {
         const StdString s("Abc");
         return std::to_string(s.Compare("Abc")) + "," + std::to_string(s.Compare("b") < 0) + "," +
                std::to_string(s.CompareNoCase("aBC"));
     }, "0,1,0"},
    // Buffers and formatting.
    {"GetBuffer then ReleaseBuffer(-1)", [] {
         StdString s("xyz");
         char* p = s.GetBuffer(8);
         p[0] = 'o';
         p[1] = 'k';
         p[2] = '\0';
         // With -1 the length is taken from the terminator written above, so the size becomes 2
         // and nothing of xyz remains. Without this call the string would not know its new length.
         s.ReleaseBuffer(-1);
         return std::to_string(s.size()) + "|" + s;
     }, "2|ok"},
    {"GetBuffer(0) clears", [] {
         StdString s("xyz");
         s.GetBuffer(0);
         return std::to_string(s.size());
     }, "0"},
    {"Format", [] { return Fmt("<%s>", "v"); }, "<v>"},
    {"Format empty output", [] { return Fmt("%s", ""); }, ""},
    {"Format cut to fmt + 1024", [] { return std::to_string(Fmt("%s", std::string(3000, 'a').c_str()).size()); },
     "1025"},
    {"IntToString", [] {
         StdString s;
         s.IntToString(-42);
         return std::string(s);
     }, "-42"},
    {"DoubleToString default and given", [] {
         StdString a, b;
         a.DoubleToString(1.5, "");
         b.DoubleToString(1.5, "%.2f");
         return a + "|" + b;
     }, "1.500000|1.50"},
    {"null text assigns and appends nothing", [] {
         StdString s("abc");
         // Appending null leaves abc as it was, whereas assigning null below empties the string.
         s += static_cast<const char*>(nullptr);
         StdString::Append(s, nullptr);
         const std::string before = s;
         s = static_cast<const char*>(nullptr);
         StdString t;
         StdString::Assign(t, "q");
         // Adding to t builds new strings and leaves t at q, so the last part reads q, qr and qst
         // run together.
         return before + "|" + s + "|" + t + (t + 'r') + (t + "st");
     }, "abc||qqrqst"},
    // Splitting and joining.
    {"bootcount=3 at =", [] { return Tokens(StrTokenizer("bootcount=3", '=')); }, "[bootcount][3]"},
    {"typed GetAt in and out of range", [] {
         StrTokenizer t("bootcount=3", '=');
         // Both start at 9 so that a write shows: index 1 yields 3, and index 2, past the last
         // token, stores 0 instead of leaving 9.
         long a = 9, b = 9;
         t.GetAt(1, a);
         t.GetAt(2, b);
         return std::to_string(a) + "," + std::to_string(b);
     }, "3,0"},
    {"typed GetAt keeps the token", [] {
         StrTokenizer t(" 0X10 ;7", ';');
         unsigned long v = 0;
         unsigned short w = 0;
         double d = 1;
         t.GetAt(0, v);
         t.GetAt(1, w);
         t.GetAt(5, d);
         // Converting a StdString trims and lower-cases it, yet the token still has its blanks and
         // capital X, so typed reads must leave the stored token alone.
         return std::to_string(v) + "," + std::to_string(w) + "," + std::to_string(d) + "|" + t[0];
     }, "16,7,0.000000| 0X10 "},
    {"a::b::c at ::", [] {
         StrTokenizer t("a::b::c", StdString("::"));
         // Left takes the last index and Right the first, both included. Mid takes first and last
         // index and clamps them: 0 to 9 covers all three tokens, and -4 to 0 gives just a.
         return Tokens(t) + t.Left(1) + "|" + t.Right(1) + "|" + t.Mid(0, 9) + "|" + t.Mid(-4, 0);
     }, "[a][b][c]a::b|b::c|a::b::c|a"},
    {"joins out of range", [] {
         StrTokenizer t("a::b::c", StdString("::"));
         // Unlike Mid, Left does not clamp an index that is too high: 3 with three tokens gives
         // nothing. Mid gives nothing when the range starts past the end or runs backwards, so
         // five empty parts leave four bars.
         return t.Left(-1) + "|" + t.Left(3) + "|" + t.Right(3) + "|" + t.Mid(3, 5) + "|" + t.Mid(2, 1);
     }, "||||"},
    {"empty tokens kept", [] {
         // There is one token more than there are delimiters, including at either end of the text.
         return Tokens(StrTokenizer("a==b", '=')) + Tokens(StrTokenizer("a=", '=')) + Tokens(StrTokenizer("=a", '='));
     }, "[a][][b][a][][][a]"},
    {"empty text keeps earlier tokens", [] {
         StrTokenizer t("x,y", ',');
         t.InitializeTokenizer("", ",");
         // An index of -1 reads as an empty token, which adds the final 1.
         return Tokens(t) + std::to_string(t[-1].empty());
     }, "[x][y]1"},
    {"empty delimiter appends the text", [] {
         StrTokenizer t("x,y", ',');
         t.InitializeTokenizer("z,w", "");
         // Initializing again adds to the tokens already held, and joining still uses the comma
         // from the constructor: y and z,w become y,z,w.
         return Tokens(t) + t.Right(1);
     }, "[x][y][z,w]y,z,w"},
};

}  // namespace

TEST(StdString, EdgeCases) {
    for (const Case& c : kCases) EXPECT_EQ(c.run(), c.expect) << c.what;
}

TEST(StdString, WholeFileRoundTrip) {
    // mkdtemp overwrites the X characters with the name it chose, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/zpk-stdstring-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    StdString path = StdString(dir) + "/f.txt";
    StdString missing = StdString(dir) + "/none/f.txt";
    StdString empty;
    // The explicit length of 18 carries the zero byte and the tail after it; built from the bare
    // literal, the string would end after 13 characters.
    StdString content(std::string("line 1\nline 2\0tail", 18));
    ASSERT_EQ(content.size(), 18U);

    EXPECT_EQ(content.WriteToFile(path), 18U);
    StdString back("stale");
    EXPECT_EQ(back.ReadFromFile(path), 18U);
    EXPECT_EQ(back, content);

    EXPECT_EQ(content.WriteToFile(missing), 0U);
    EXPECT_EQ(content.WriteToFile(empty), 0U);
    // The directory none does not exist, so the read fails, returns 0 and also clears the 18 bytes
    // read before.
    EXPECT_EQ(back.ReadFromFile(missing), 0U);
    EXPECT_TRUE(back.empty());
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
}
