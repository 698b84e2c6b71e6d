/*
 * Checks the string class, its tagged variant and the string list through one table of cases. Each
 * case runs a small piece of code, renders what it sees as a plain string, often several results
 * joined by separators, and states the string expected. The helpers do the rendering, and some
 * start from a stale value so that a result which was appended or never written shows up. A single
 * test at the end walks the table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TString.h"
#include "TStringList.h"
#include "TTaggedString.h"

namespace {

// Wide text shown as UTF-8, so that results compare as plain strings.
std::string U(const TString& s) { return std::string(s.UTF8Create().get()); }

// Shows a byte string as hex pairs, so that cut or malformed sequences can be compared. Reading
// through unsigned char keeps 0xC3 from being sign-extended to FFFFFFC3.
std::string Bytes(const char* s) {
    std::string r;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        char b[4];
        std::snprintf(b, sizeof(b), "%02X", *p);
        r += b;
    }
    return r;
}

// Shows the stored character values in hex, separated by commas, without passing through the UTF-8
// encoder; decoding is thus checked on its own.
std::string Codes(const TString& s) {
    std::string r;
    for (unsigned long i = 0; i < s.Length(); ++i) {
        char b[12];
        std::snprintf(b, sizeof(b), "%s%X", i ? "," : "", unsigned(s[i]));
        r += b;
    }
    return r;
}

TStringList Args(std::vector<std::wstring> v) { return TStringList(v); }

std::string Filled(const wchar_t* text, std::vector<std::wstring> args) {
    TString s(text);
    s.Replace(Args(args));
    return U(s);
}

// The list starts with a stale entry, which must be gone afterwards. Brackets around each part
// make empty parts visible.
std::string Parts(const wchar_t* text) {
    TStringList out;
    out.Add(new TString(L"stale"));
    TString(text).Split(out, L',');
    std::string r;
    for (unsigned long i = 0; i < out.Count(); ++i) r += "[" + U(*out[i]) + "]";
    return r;
}

// Renders value and success flag as "42/1". The flag starts at 7, so a conversion that leaves it
// unwritten cannot pass for 0 or 1.
std::string Flagged(u32 (TString::*f)(char*) const, const wchar_t* text) {
    char ok = 7;
    const u32 v = (TString(text).*f)(&ok);
    return std::to_string(v) + "/" + std::to_string(int(ok));
}

// The old content must be replaced, not extended.
std::string Sci(float v) {
    TString out(L"old");
    TString::NumStringScientific(out, v, 99);
    return U(out);
}

std::string Listed(const TStringList& l) {
    std::string r;
    for (unsigned long i = 0; i < l.Count(); ++i) r += (i ? "," : "") + U(*l[i]);
    return r;
}

// The code is held as a function and called from the test body. It therefore runs after static
// initialisation, when the string constants of other source files exist.
struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expect;
};

const std::vector<Case> kCases = {
    // Number forms.
    {"TString(7L, 3)", [] { return U(TString(7L, 3)); }, "007"},
    {"TString(-7L, 3)", [] { return U(TString(-7L, 3)); }, "-07"},
    {"TString((char)0xFF, 1)", [] { return U(TString(static_cast<char>(0xFF), 1)); }, "255"},
    {"unsigned forms", [] {
         // The width is a minimum that counts the sign: -12 in width 3 gets no zero, while 12
         // becomes "012". Width 0 still shows the whole number.
         return U(TString(static_cast<unsigned short>(65535), 0)) + "," + U(TString(static_cast<unsigned char>(9), 2)) +
                "," + U(TString(4294967295UL, 1)) + "," + U(TString(static_cast<short>(-5), 1)) + "," +
                U(TString(static_cast<s32>(-12), 3)) + "," + U(TString(static_cast<u32>(12), 3));
     }, "65535,09,4294967295,-5,-12,012"},
    {"widths keep every digit within 14 characters", [] {
         // Widths above 14 are treated as 14, sign included. The smallest 32-bit value is written
         // as a difference because its digits without the sign do not fit a 32-bit long.
         return U(TString(7L, 15)) + "," + U(TString(-7L, 99)) + "," + U(TString(-2147483647L - 1, 14));
     }, "00000000000007,-0000000000007,-0002147483648"},
    {"TString(-0.0f, 2)", [] { return U(TString(-0.0f, 2)); }, "0.00"},
    {"a small negative rounding to zero", [] { return U(TString(-0.001, 2)); }, "0.00"},
    {"TString(1.23456789, 9)", [] { return U(TString(1.23456789, 9)); }, "1.234568"},
    {"fixed forms", [] { return U(TString(-2.5f, 1)) + "," + U(TString(2.5, 0)) + "," + U(TString(1e30, 2)); },
     "-2.5,2,1000000000000000019884"},
    {"list of values", [] {
         // A count of 0 and a null array both give an empty string.
         const unsigned long v[] = {1, 20, 300};
         return U(TString(v, 3)) + "|" + U(TString(v, 0)) + "|" + U(TString(static_cast<const unsigned long*>(nullptr), 2));
     }, "1,20,300||"},
    {"Hex", [] {
         // The width is a minimum, capped at 8 digits: 5 in width 20 gives 00000005, and ABC in
         // width 2 keeps its three digits. Zero in width 0 gives no digit at all.
         return TString::Hex(0x1A, 4) + "," + TString::Hex(0, 0) + "," + TString::Hex(0xFFFFFFFF, 1) + "," +
                TString::Hex(0, 1) + "," + TString::Hex(5, 20) + "," + TString::Hex(0xABC, 2);
     }, "001A,,FFFFFFFF,0,00000005,ABC"},
    {"NumStringScientific", [] {
         // Of these values, just the positive ones below 1 get an exponent; zero, negative values
         // and those from 1 up have two decimals. For 0.0999 the mantissa 9.99 rounds to 10.0
         // while the exponent stays at -2.
         return Sci(0.5f) + "|" + Sci(2.5f) + "|" + Sci(0.0f) + "|" + Sci(-0.5f) + "|" + Sci(0.00123f) + "|" +
                Sci(0.0999f) + "|" + Sci(1.0f);
     }, "   5.0E-1|2.50|0.00|-0.50|   1.2E-3|  10.0E-2|1.00"},
    // Placeholders.
    {"{0} of {1} with two arguments", [] { return Filled(L"{0} of {1}", {L"3", L"10"}); }, "3 of 10"},
    {"{0} of {1} with one argument", [] { return Filled(L"{0} of {1}", {L"3"}); }, "3 of {1}"},
    {"{1x} {x} {2} and {0:90}", [] { return Filled(L"{1x} {x} {2} {0:90}", {L"a", L"b"}); }, "b {x} {2} a"},
    {"unclosed brace stops the filling", [] { return Filled(L"{0} {1 {0", {L"a", L"b"}); }, "a {1 {0"},
    {"the next closing brace ends a placeholder", [] { return Filled(L"{1 {0}", {L"a", L"b"}); }, "b"},
    {"inserted text is not searched again", [] { return Filled(L"{0}{0}", {L"{0}"}); }, "{0}{0}"},
    {"blanks before the index", [] { return Filled(L"{ 1}", {L"a", L"b"}); }, "b"},
    {"single argument form", [] {
         // The form with one string fills {0} and leaves {1} in place.
         TString s(L"x={0}, y={1}");
         s.Replace(TString(L"5"));
         return U(s);
     }, "x=5, y={1}"},
    // UTF-8.
    {"é decodes to one character and back", [] {
         // C3 gives the upper bits 3 << 6 = C0 and A9 the lower six bits 29, together E9.
         const TString s("\xC3\xA9");
         return Codes(s) + "|" + Bytes(s.UTF8Create().get());
     }, "E9|C3A9"},
    {"three-byte character", [] {
         // The three bytes give 2 << 12, 2 << 6 and 2C, together 20AC.
         const TString s("\xE2\x82\xAC!");
         return Codes(s) + "|" + Bytes(s.UTF8Create().get());
     }, "20AC,21|E282AC21"},
    {"a lone continuation byte is empty", [] { return std::to_string(TString("\x80").Length()); }, "0"},
    {"a bad lead byte ends the text", [] {
         // Decoding stops at the bad byte and drops what follows. F0, the lead of a four-byte
         // sequence, counts as bad as well. The literals are split where the next letter would be
         // read as a hex digit.
         return Codes(TString("ab\x80" "cd")) + "|" + Codes(TString("a\xF0\x9F\x98\x80" "b")) + "|" +
                Codes(TString("a\xFF" "b"));
     }, "61,62|61|61"},
    {"a sequence cut by the end", [] { return Codes(TString("a\xE2\x82")) + "|" + Codes(TString("a\xC3")); },
     "61|61"},
    {"continuation bits are not checked", [] { return Codes(TString("\xC3\x41")); }, "C1"},
    {"appending UTF-8", [] {
         TString s(L"x");
         // A null pointer and a NUL character append nothing, and the chain goes on behind them.
         s << "\xC3\xA9" << static_cast<const char*>(nullptr) << L'y' << L'\0' << std::wstring(L"z");
         return U(s);
     }, "x\xC3\xA9yz"},
    {"UTF8 leaves out a character that does not fit", [] {
         const TString s(L"a\u00E9b");
         char buf[8];
         std::string r;
         // The size does not include the terminator, so 4 fills 5 bytes of the buffer. With size 2
         // the é needs two bytes and one is left: encoding ends there, although the b would have
         // fitted.
         for (unsigned long size : {0UL, 1UL, 2UL, 3UL, 4UL}) r += "[" + Bytes(s.UTF8(buf, size)) + "]";
         return r;
     }, "[][61][61][61C3A9][61C3A962]"},
    // Numbers read back.
    {"ValueINT32U", [] {
         // Anything but digits makes the whole conversion fail with 0. 4294967297 is 2^32 + 1 and
         // wraps to 1 with the flag still set.
         return Flagged(&TString::ValueINT32U, L"0042") + "," + Flagged(&TString::ValueINT32U, L"42a") + "," +
                Flagged(&TString::ValueINT32U, L"") + "," + Flagged(&TString::ValueINT32U, L"4294967297");
     }, "42/1,0/0,0/0,1/1"},
    {"ValueHex", [] {
         // Both letter cases are accepted, a 0x prefix is not. 1AF is 256 + 160 + 15 = 431.
         return Flagged(&TString::ValueHex, L"ff") + "," + Flagged(&TString::ValueHex, L"FF") + "," +
                Flagged(&TString::ValueHex, L"0x1") + "," + Flagged(&TString::ValueHex, L"") + "," +
                std::to_string(TString(L"1aF").ValueHex());
     }, "255/1,255/1,0/0,0/0,431"},
    // Editing.
    {"Substring(5, 2) of abc and Substring(1, 9)", [] {
         // A start past the end gives an empty string, and a count that is too large is cut at the
         // end.
         return "[" + U(TString(L"abc").Substring(5, 2)) + "][" + U(TString(L"abc").Substring(1, 9)) + "]";
     }, "[][bc]"},
    {"Insert(s, 99) appends, Insert(s, 0) prepends", [] {
         TString s(L"ab");
         s.Insert(TString(L"!"), 99).Insert(TString(L"<"), 0);
         return U(s);
     }, "<ab!"},
    {"Delete", [] {
         TString s(L"abcdef");
         // "abcdef" becomes "adef"; position 10 is past the end and changes nothing; the last call
         // cuts from index 2 to the end.
         s.Delete(1, 2).Delete(10, 1).Delete(2, 99);
         return U(s);
     }, "ad"},
    {"Trim", [] { return U(TString(L"**a*b**").Trim('*')) + "|" + U(TString(L"***").Trim('*')); }, "a*b|"},
    {"Position and Replace from a start", [] {
         // Starting at 2 skips the match at index 1 and finds the one at 4, so only that one is
         // replaced. A failed search returns 4294967295 and a failed replacement leaves the text
         // alone.
         TString s(L"abcabc");
         const bool found = s.Replace(TString(L"bc"), TString(L"X"), 2);
         const bool none = s.Replace(TString(L"zz"), TString(L"X"), 0);
         return std::to_string(TString(L"abcabc").Position(TString(L"bc"), 2)) + "," +
                std::to_string(TString(L"abc").Position(TString(L"z"), 0)) + "," + std::to_string(found) +
                std::to_string(none) + U(s);
     }, "4,4294967295,10abcaX"},
    {"indexing out of range", [] {
         TString s(L"ab");
         const TString& c = s;
         // Writes out of range are discarded: they neither lengthen the string nor show up in
         // later reads, which give 0.
         s[5L] = L'z';
         s[-1L] = L'y';
         s[0] = L'A';
         return U(s) + "," + std::to_string(int(c[-1])) + std::to_string(int(c[2UL])) + std::to_string(int(s[9UL]));
     }, "Ab,000"},
    {"comparisons", [] {
         const TString a(L"abc"), b(L"abd");
         // The single 0 expected is a >= b. The last digit shows that a string made from a NUL
         // character is empty.
         return std::to_string(a < b) + std::to_string(a <= a) + std::to_string(b > a) + std::to_string(a >= b) +
                std::to_string(a == TString(L"abc")) + std::to_string(a != b) + std::to_string(a == L"abc") + std::to_string(L"abc" == a && L"x" != a) +
                std::to_string(TString(L'\0').IsEmpty());
     }, "111011111"},
    {"Split", [] { return Parts(L"a,,b") + "|" + Parts(L"a,") + "|" + Parts(L",a") + "|" + Parts(L""); },
     "[a][][b]|[a]|[][a]|"},
    {"Merge", [] {
         // Merging replaces the old content, and an empty element still gets its separators.
         TString s(L"old");
         s.Merge(Args({L"a", L"", L"b"}), L'-');
         return U(s);
     }, "a--b"},
    // The list of strings.
    {"SortINT32U both ways", [] {
         // Sorted by value, so 9 comes before 10; "x" is no number and sorts below the others. The
         // argument 1 means ascending, 0 descending.
         TStringList l = Args({L"10", L"9", L"100", L"9", L"x"});
         l.SortINT32U(1);
         const std::string up = Listed(l);
         l.SortINT32U(0);
         return up + "|" + Listed(l);
     }, "x,9,9,10,100|100,10,9,9,x"},
    {"SortHex", [] {
         // Compared as the values 10, 31 and 255, whatever the letter case.
         TStringList l = Args({L"ff", L"A", L"1F"});
         l.SortHex(1);
         return Listed(l);
     }, "A,1F,ff"},
    {"Set, Append and SafeString copy", [] {
         TStringList a = Args({L"a", L"b"});
         TStringList b;
         b.Set(std::list<std::wstring>{L"x"});
         b.Append(a);
         b.Append(std::vector<std::wstring>{L"c"});
         // Setting a list from itself must keep its items, so the source may not be emptied before
         // it is copied.
         a.Set(a);
         const std::string first = Listed(b) + "|" + Listed(a);
         a.Set(b);
         // Replacing the items of a must not touch b, from which they were copied: b still has "a"
         // at index 1. Index 9 is out of range and gives an empty string.
         a.Set(std::vector<std::wstring>{L"q"});
         return first + "|" + Listed(a) + "|" + U(b.SafeString(1)) + "[" + U(b.SafeString(9)) + "]";
     }, "x,a,b,c|a,b|q|a[]"},
    {"tagged string", [] {
         TTaggedString t(TString(L"id"), 42);
         TTaggedString c(t);
         // The copy takes over text and tag, and a new tag on it leaves the original at 42.
         c.Tag(7);
         return U(t) + std::to_string(t.Tag()) + U(c) + std::to_string(c.Tag());
     }, "id42id7"},
    {"constants", [] {
         return U(TString::EMPTY) + "|" + U(TString::DOTS) + "|" + U(TString::DASHS) + "|" + U(TString::COLUMN_SPACE) +
                "|" + U(TString::DASH_SPACE) + "|" + U(TString::COMMA_SPACE) + "|" + U(TString::HEX_PREFIX) + "|" +
                U(TString::ANLG_INP) + "|" + U(TString::AI_INT);
     }, "|...|---|: | - |, |0x|IO |INT "},
};

}  // namespace

TEST(TString, EdgeCases) {
    // A failed case does not stop the loop, and its name tells which one it was.
    for (const Case& c : kCases) EXPECT_EQ(c.run(), c.expect) << c.what;
}
