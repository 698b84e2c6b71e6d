#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "StrTokenizer.h"
#include "TString.h"

namespace {

// Random bytes in a heap block of exactly their size plus the terminator, so
// that the address sanitizer sees any read past the end.
std::unique_ptr<char[]> RandomText(std::mt19937& rng, size_t& n) {
    n = rng() % 40;
    std::unique_ptr<char[]> buf(new char[n + 1]);
    for (size_t i = 0; i < n; ++i) {
        // Mostly non-NUL, biased towards lead and continuation bytes.
        const unsigned r = rng();
        buf[i] = static_cast<char>((r & 3) == 0 ? 0x80 | (r >> 8 & 0x7F) : (r >> 8 & 0xFF) | 1);
    }
    buf[n] = '\0';
    return buf;
}

}  // namespace

TEST(Fuzz, Utf8DecoderStaysInsideItsInput) {
    std::mt19937 rng(4820);
    for (int round = 0; round < 20000; ++round) {
        size_t n;
        std::unique_ptr<char[]> text = RandomText(rng, n);
        TString s(text.get());
        ASSERT_LE(s.Length(), n);
        for (unsigned long i = 0; i < s.Length(); ++i) ASSERT_LE(static_cast<u32>(s[i]), 0xFFFFU);

        // What decodes without an embedded NUL encodes and decodes back unchanged.
        if (std::wstring(static_cast<const wchar_t*>(s)).size() == s.Length()) {
            std::unique_ptr<char[]> utf8 = s.UTF8Create();
            ASSERT_TRUE(TString(utf8.get()) == s);
        }
        // The encoder never writes past size + 1 bytes.
        const unsigned long size = rng() % 8;
        std::unique_ptr<char[]> out(new char[size + 1]);
        s.UTF8(out.get(), size);
    }
}

TEST(Fuzz, TokenizerSplitsAndJoinsRandomText) {
    std::mt19937 rng(1121);
    for (int round = 0; round < 5000; ++round) {
        size_t n;
        std::unique_ptr<char[]> text = RandomText(rng, n);
        // Small alphabets make delimiters occur.
        for (size_t i = 0; i < n; ++i) text[i] = "ab=:x 0-1F\x80"[static_cast<unsigned char>(text[i]) % 11];
        const char* delims[] = {"=", "::", "", "ab", "x"};
        const StdString delim(delims[rng() % 5]);
        StrTokenizer t(StdString(text.get()), delim);
        if (n > 0 && !delim.empty()) {
            ASSERT_EQ(t.Mid(-1, 1000), StdString(text.get()));
        }
        for (int i = -2; i <= t.GetSize() + 1; ++i) {
            long l;
            unsigned long ul;
            short s;
            unsigned short us;
            double d;
            StdString tok;
            t.GetAt(i, l);
            t.GetAt(i, ul);
            t.GetAt(i, s);
            t.GetAt(i, us);
            t.GetAt(i, d);
            t.GetAt(i, tok);
            StdString conv(tok);
            (void)static_cast<bool>(conv);
            t.Left(i);
            t.Right(i);
            t.Mid(i, static_cast<int>(rng() % 6) - 1);
        }
    }
}
