/*
 * Holds wide text and converts it from and to numbers and UTF-8. Constructors and stream operators
 * bring values in, with number formatting and UTF-8 coding done by the helper functions at the
 * top; the editing methods then work on the one std::wstring inside, and many of them return the
 * object for chaining. Positions past the end and null text pointers lead to empty or unchanged
 * text instead of an exception. Replace, Split and Merge work with a TStringList of arguments or
 * parts.
 */
#include "TString.h"

#include <cwchar>
#include <cwctype>

#include "TStringList.h"

const TString TString::EMPTY;
const TString TString::DOTS(L"...");
const TString TString::DASHS(L"---");
const TString TString::COLUMN_SPACE(L": ");
const TString TString::DASH_SPACE(L" - ");
const TString TString::COMMA_SPACE(L", ");
const TString TString::HEX_PREFIX(L"0x");
const TString TString::ANLG_INP(L"IO ");
const TString TString::AI_INT(L"INT ");

// The target of writable references to a position outside the text. It is shared by all strings
// and set to 0 before it is handed out, so a value written earlier is not read back.
wchar_t TString::m_dummy = 0;

namespace {

// Widths are capped at 14, not 15: a 15-digit text could only be cut to the
// 14 characters the text may hold, which would drop the value's last digit.
const unsigned long kMaxIntDigits = 14;
const size_t kMaxIntText = 14;
const unsigned long kMaxDecimals = 6;
const size_t kMaxFloatText = 22;

// Formats one value with a format that is itself built from a pattern and
// the digit count, as the screens expect; the text is cut to maxText.
template <class V>
std::wstring FormatNumber(const wchar_t* pattern, unsigned long n, V value, size_t maxText) {
    // With pattern "%%0%dd" and n = 5 the first call builds "%05d", and the second turns 42 into
    // "00042". The value's type must fit the conversion letter in the pattern, which is why the
    // callers cast.
    wchar_t fmt[16];
    std::swprintf(fmt, sizeof(fmt) / sizeof(fmt[0]), pattern, static_cast<int>(n));
    // The longest double takes 309 digits, a sign, a point and 6 decimals, 317 characters, so it
    // fits before the cut to maxText.
    wchar_t buf[400];
    const int len = std::swprintf(buf, sizeof(buf) / sizeof(buf[0]), fmt, value);
    if (len < 0) return std::wstring();
    std::wstring text(buf, static_cast<size_t>(len));
    if (text.size() > maxText) text.resize(maxText);
    return text;
}

// The width counts the sign: -5 with n = 4 gives "-005", and n = 0 adds no zeros.
std::wstring Signed(long v, unsigned long n) {
    // The unit's long is 32 bits wide.
    return FormatNumber(L"%%0%dd", n > kMaxIntDigits ? kMaxIntDigits : n, static_cast<int>(static_cast<s32>(v)),
                        kMaxIntText);
}

std::wstring Unsigned(unsigned long v, unsigned long n) {
    return FormatNumber(L"%%0%du", n > kMaxIntDigits ? kMaxIntDigits : n,
                        static_cast<unsigned>(static_cast<u32>(v)), kMaxIntText);
}

std::wstring Fixed(double v, unsigned long n) {
    if (v == 0.0) v = 0.0;  // drops the sign of a negative zero
    // -0.004 with 2 decimals comes out as "-0.00" and loses its sign below, while "-0.01" keeps
    // it.
    std::wstring text = FormatNumber(L"%%.%df", n > kMaxDecimals ? kMaxDecimals : n, v, kMaxFloatText);
    // A small negative value that rounds to zero must not show "-0.00" either.
    if (!text.empty() && text[0] == L'-' && text.find_first_not_of(L"0.", 1) == std::wstring::npos) text.erase(0, 1);
    return text;
}

// Decodes one character at p (NUL-terminated) and advances p; false at the
// end of the text. Never reads past a NUL.
bool DecodeUtf8(const unsigned char*& p, wchar_t& c) {
    const unsigned lead = p[0];
    if (lead == 0) return false;
    if (lead < 0x80) {
        c = static_cast<wchar_t>(lead);
        p += 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        const unsigned b1 = p[1];
        if (b1 == 0) return false;
        c = static_cast<wchar_t>((lead & 0x1F) << 6 | (b1 & 0x3F));
        p += 2;
        return true;
    }
    if ((lead & 0xF0) == 0xE0) {
        const unsigned b1 = p[1];
        if (b1 == 0) return false;
        const unsigned b2 = p[2];
        if (b2 == 0) return false;
        c = static_cast<wchar_t>((lead & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
        p += 3;
        return true;
    }
    // A stray continuation byte or the lead of a 4-byte sequence ends the text here, so what
    // follows it is not taken over.
    return false;
}

// The UTF-8 form of c in out; returns its length (1 to 3).
unsigned EncodeUtf8(wchar_t ch, unsigned char* out) {
    const u32 c = static_cast<u32>(ch);
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        // 0xE9 becomes C3 A9: the upper bits go into the lead byte and the low six into the
        // second.
        out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
}

// Reads an unsigned decimal index as "%u" does (leading blanks, an optional
// sign); false when no digit follows.
bool ScanIndex(const wchar_t* s, u32& value) {
    while (*s != 0 && std::iswspace(static_cast<wint_t>(*s))) ++s;
    bool negative = false;
    if (*s == L'+' || *s == L'-') {
        negative = *s == L'-';
        ++s;
    }
    if (*s < L'0' || *s > L'9') return false;
    u32 v = 0;
    bool saturated = false;
    for (; *s >= L'0' && *s <= L'9'; ++s) {
        const u32 d = static_cast<u32>(*s - L'0');
        // Tested before the multiplication, since v may wrap: 4294967295 still fits, 4294967296
        // saturates.
        if (v > (0xFFFFFFFFU - d) / 10U) saturated = true;
        v = v * 10U + d;
    }
    if (saturated) v = 0xFFFFFFFFU;
    // "-1" wraps to 4294967295, far past a list's count, so its placeholder stays.
    value = negative ? 0U - v : v;
    return true;
}

}  // namespace

TString::TString() {}

TString::TString(wchar_t c) {
    if (c != 0) m_text.assign(1, c);
}

TString::TString(const wchar_t* s) {
    if (s != nullptr) m_text = s;
}

TString::TString(const std::wstring& s) : m_text(s) {}

TString::TString(const TString& s) : TListItem(), m_text(s.m_text) {}

TString::TString(const char* utf8) { AppendUtf8(utf8); }

TString::TString(long v, unsigned long n) : m_text(Signed(v, n)) {}

TString::TString(short v, unsigned long n) : m_text(Signed(v, n)) {}

TString::TString(unsigned long v, unsigned long n) : m_text(Unsigned(v, n)) {}

TString::TString(unsigned short v, unsigned long n) : m_text(Unsigned(v, n)) {}

TString::TString(unsigned char v, unsigned long n) : m_text(Unsigned(v, n)) {}

// char may be signed; going through unsigned char makes the byte 0xFF print as 255.
TString::TString(char v, unsigned long n) : m_text(Unsigned(static_cast<unsigned char>(v), n)) {}

TString::TString(float v, unsigned long n) : m_text(Fixed(static_cast<double>(v), n)) {}

TString::TString(double v, unsigned long n) : m_text(Fixed(v, n)) {}

TString::TString(const unsigned long* values, unsigned long count) {
    if (values == nullptr) return;
    for (unsigned long i = 0; i < count; ++i) {
        if (i > 0) m_text += L',';
        m_text += Unsigned(values[i], 0);
    }
}

TString::~TString() {}

StdString TString::Hex(unsigned long v, unsigned long n) {
    static const char kDigits[] = "0123456789ABCDEF";
    const u32 value = static_cast<u32>(v);
    // n is the least number of digits, and the loop raises it to the highest non-zero one: 0x1A3
    // with n = 2 gives "1A3", 5 with n = 4 gives "0005". Zero with n = 0 gives an empty text.
    unsigned long digits = n > 8 ? 8 : n;
    for (unsigned long d = 8; d > digits; --d) {
        if ((value >> ((d - 1) * 4)) != 0) {
            digits = d;
            break;
        }
    }
    StdString text;
    for (unsigned long d = digits; d > 0; --d) text += kDigits[(value >> ((d - 1) * 4)) & 0xF];
    return text;
}

void TString::NumStringScientific(TString& out, float v, unsigned long) {
    // Zero or a negative value would never reach 1 in the loop below, so these, NaN and values
    // from 1 up are printed with two decimals. The test is written as a negation so that NaN lands
    // here.
    if (!(v > 0.0f && v < 1.0f)) {
        out = TString(v, 2);
        return;
    }
    float m = v;
    int e = 0;
    // 0.025 takes two steps to 2.5 and is printed as "2.5E-2", with the part before the E padded
    // on the left to six characters.
    while (m < 1.0f) {
        m = m * 10.0f;
        ++e;
    }
    wchar_t buf[32];
    const int len = std::swprintf(buf, sizeof(buf) / sizeof(buf[0]), L"%6.1fE%d", static_cast<double>(m), -e);
    out = len < 0 ? TString() : TString(std::wstring(buf, static_cast<size_t>(len)));
}

wchar_t TString::operator[](unsigned long i) const { return i < m_text.size() ? m_text[i] : 0; }

wchar_t TString::operator[](long i) const { return i < 0 ? 0 : (*this)[static_cast<unsigned long>(i)]; }

wchar_t& TString::operator[](unsigned long i) {
    if (i < m_text.size()) return m_text[i];
    m_dummy = 0;
    return m_dummy;
}

wchar_t& TString::operator[](long i) {
    if (i < 0) {
        m_dummy = 0;
        return m_dummy;
    }
    return (*this)[static_cast<unsigned long>(i)];
}

TString& TString::operator=(const TString& s) {
    if (this != &s) m_text = s.m_text;
    return *this;
}

int TString::Compare(const TString& s) const {
    const int r = m_text.compare(s.m_text);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

TString& TString::operator<<(const TString& s) { return Append(s); }

TString& TString::operator<<(const std::wstring& s) {
    m_text += s;
    return *this;
}

TString& TString::operator<<(const wchar_t* s) {
    if (s != nullptr) m_text += s;
    return *this;
}

TString& TString::operator<<(wchar_t c) {
    if (c != 0) m_text += c;
    return *this;
}

TString& TString::operator<<(const char* utf8) {
    AppendUtf8(utf8);
    return *this;
}

void TString::AppendUtf8(const char* utf8) {
    if (utf8 == nullptr) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    wchar_t c;
    while (DecodeUtf8(p, c)) m_text += c;
}

TString& TString::Append(const TString& s) {
    m_text += s.m_text;
    return *this;
}

TString& TString::Insert(const TString& s, unsigned long pos) {
    m_text.insert(pos < m_text.size() ? pos : m_text.size(), s.m_text);
    return *this;
}

TString& TString::Delete(unsigned long pos, unsigned long n) {
    // erase and substr throw for a position past the end; a count that runs past it is just
    // shortened.
    if (pos < m_text.size()) m_text.erase(pos, n);
    return *this;
}

TString TString::Substring(unsigned long pos, unsigned long n) const {
    return pos < m_text.size() ? TString(m_text.substr(pos, n)) : TString();
}

TString& TString::Trim(char c) {
    // Through unsigned char, so a c above 0x7F matches the characters 0x80 to 0xFF instead of a
    // negative value.
    const wchar_t w = static_cast<wchar_t>(static_cast<unsigned char>(c));
    size_t end = m_text.size();
    while (end > 0 && m_text[end - 1] == w) --end;
    m_text.erase(end);
    size_t start = 0;
    while (start < m_text.size() && m_text[start] == w) ++start;
    m_text.erase(0, start);
    return *this;
}

unsigned long TString::Position(const TString& s, unsigned long start) const {
    const size_t at = m_text.find(s.m_text, start);
    return at == std::wstring::npos ? npos : static_cast<unsigned long>(at);
}

bool TString::Replace(const TString& oldText, const TString& newText, unsigned long start) {
    const size_t at = m_text.find(oldText.m_text, start);
    if (at == std::wstring::npos) return false;
    m_text.replace(at, oldText.m_text.size(), newText.m_text);
    return true;
}

void TString::Replace(const TStringList& args) {
    const unsigned long count = args.Count();
    size_t open = m_text.find(L'{');
    while (open != std::wstring::npos) {
        const size_t close = m_text.find(L'}', open + 1);
        if (close == std::wstring::npos) return;
        u32 index = 0;
        // A placeholder without a number gets an index past the list and is left as it stands,
        // like one whose number is too large. Text between the number and the closing brace is
        // ignored.
        if (!ScanIndex(m_text.c_str() + open + 1, index)) index = static_cast<u32>(count);
        size_t next = close + 1;
        if (index < count) {
            const TString* arg = args[index];
            const std::wstring with = arg != nullptr ? arg->m_text : std::wstring();
            m_text.replace(open, close - open + 1, with);
            // Goes on behind the inserted text, so braces inside an argument are not expanded:
            // "{0}/{1}" with "{1}" and "b" gives "{1}/b".
            next = open + with.size();
        }
        open = m_text.find(L'{', next);
    }
}

void TString::Replace(const TString& arg) {
    TStringList args;
    args.Add(new TString(arg));
    Replace(args);
}

void TString::Split(TStringList& out, wchar_t sep) const {
    out.Clear();
    size_t start = 0;
    // "a,,b" split at commas gives "a", an empty part and "b"; a separator at the end adds no
    // empty part, and an empty text gives none.
    while (start < m_text.size()) {
        const size_t at = m_text.find(sep, start);
        if (at == std::wstring::npos) {
            out.Add(new TString(m_text.substr(start)));
            return;
        }
        out.Add(new TString(m_text.substr(start, at - start)));
        start = at + 1;
    }
}

TString& TString::Merge(const TStringList& list, wchar_t sep) {
    // Collected aside because the list may hold this very string. A null entry still gets its
    // separator, so the other parts keep their places.
    std::wstring text;
    for (unsigned long i = 0; i < list.Count(); ++i) {
        if (i > 0) text += sep;
        if (const TString* s = list[i]) text += s->m_text;
    }
    m_text = text;
    return *this;
}

// buf needs size + 1 bytes, as the closing NUL comes on top of size.
char* TString::UTF8(char* buf, unsigned long size) const {
    if (buf == nullptr) return buf;
    unsigned long used = 0;
    for (wchar_t c : m_text) {
        unsigned char bytes[3];
        const unsigned n = EncodeUtf8(c, bytes);
        // A character that does not fit whole is left out: with size 4, two 3-byte characters give
        // only the first.
        if (used + n > size) break;
        for (unsigned k = 0; k < n; ++k) buf[used++] = static_cast<char>(bytes[k]);
    }
    buf[used] = '\0';
    return buf;
}

std::unique_ptr<char[]> TString::UTF8Create() const {
    // EncodeUtf8 writes at most 3 bytes a character, so the text is not cut.
    const unsigned long size = 3 * m_text.size();
    std::unique_ptr<char[]> buf(new char[size + 1]);
    UTF8(buf.get(), size);
    return buf;
}

u32 TString::ValueINT32U(char* ok) const {
    // Blanks, signs and other characters refuse the whole text: "12a" gives 0, not 12, and ok
    // tells that from a real 0.
    u32 value = 0;
    bool good = !m_text.empty();
    for (wchar_t c : m_text) {
        if (c < L'0' || c > L'9') {
            value = 0;
            good = false;
            break;
        }
        value = value * 10U + static_cast<u32>(c - L'0');
    }
    if (ok != nullptr) *ok = good ? 1 : 0;
    return value;
}

u32 TString::ValueHex(char* ok) const {
    // "1F" gives 1 * 16 + 15 = 31; a text that starts with HEX_PREFIX is refused because of its x.
    u32 value = 0;
    bool good = !m_text.empty();
    for (wchar_t c : m_text) {
        u32 d;
        if (c >= L'0' && c <= L'9') {
            d = static_cast<u32>(c - L'0');
        } else if (c >= L'a' && c <= L'f') {
            d = static_cast<u32>(c - L'a' + 10);
        } else if (c >= L'A' && c <= L'F') {
            d = static_cast<u32>(c - L'A' + 10);
        } else {
            value = 0;
            good = false;
            break;
        }
        value = value * 16U + d;
    }
    if (ok != nullptr) *ok = good ? 1 : 0;
    return value;
}
