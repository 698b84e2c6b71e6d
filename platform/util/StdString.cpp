/*
 * Layers tolerant text editing, formatting, file access and number parsing over the std::string
 * operations. Many methods accept a null C string as empty text or as no match, and positions past
 * the end are mostly clamped instead of throwing. Formatted output passes through bounded buffers
 * and is cut when too long. The integer conversions rely on ReadDecimal and ReadHex; together with
 * the bool conversion they also trim and lower-case the string itself, so reading a value changes
 * the stored text.
 */
#include "StdString.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kBlanks = " \t\r\n";

// Decimal text as the unit's 32-bit strtol reads it: saturates at the signed
// 32-bit range, no digits give 0.
long ReadDecimal(const char* s) {
    const long long v = std::strtoll(s, nullptr, 10);
    // The host's long may be 64 bits wide, so the limit is applied by hand: "4294967295" gives
    // 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<long>(v);
}

// Hexadecimal text as the unit's "%x" reads it: blanks, an optional sign and
// "0x" prefix, then digits; a value beyond 32 bits saturates. ok reports
// whether a value was read.
u32 ReadHex(const char* s, bool& ok) {
    ok = false;
    const char* p = s;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // strtoull would itself skip blanks and take another sign; requiring a digit here rejects text
    // such as "- 5" or "+-5".
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long m = std::strtoull(p, &end, 16);
    if (end == p) return 0;
    ok = true;
    // Saturation comes before the sign is applied, so an oversized negative value gives 0xFFFFFFFF
    // too.
    if (errno == ERANGE || m > 0xFFFFFFFFULL) return 0xFFFFFFFFU;
    const u32 v = static_cast<u32>(m);
    // A minus sign wraps modulo 2^32: "-0x1" gives 0xFFFFFFFF.
    return negative ? static_cast<u32>(0U - v) : v;
}

// Clears out before formatting, so neither fmt nor a string argument may point into its text. A
// 10-character pattern gets 1034 bytes and thus at most 1033 characters of output.
void FormatInto(StdString& out, const char* fmt, va_list args) {
    out.clear();
    if (fmt == nullptr) return;
    std::vector<char> buf(std::strlen(fmt) + 1024);
    const int n = std::vsnprintf(buf.data(), buf.size(), fmt, args);
    if (n <= 0) return;
    // vsnprintf returns the length the full text would need, which can exceed what was stored.
    const size_t len = static_cast<size_t>(n) < buf.size() ? static_cast<size_t>(n) : buf.size() - 1;
    out.assign(buf.data(), len);
}

}  // namespace

void StdString::Assign(StdString& dest, const char* s) {
    dest.clear();
    Append(dest, s);
}

void StdString::Append(StdString& dest, const char* s) {
    if (s != nullptr) dest.append(s);
}

// Erases the text and then returns true; it does not test whether the string was empty.
bool StdString::Empty() {
    clear();
    return true;
}

// Compacts in place: the write index never passes the read index, and the final resize drops the
// leftover tail.
StdString& StdString::Remove(char c) {
    size_t w = 0;
    for (size_t r = 0; r < size(); ++r) {
        if ((*this)[r] != c) (*this)[w++] = (*this)[r];
    }
    resize(w);
    return *this;
}

size_t StdString::Find(const StdString& s) const { return find(s); }

size_t StdString::Find(const char* s) const { return s == nullptr ? npos : find(s); }

// A negative pos converts to a huge size_t beyond the end, so the search returns npos.
size_t StdString::Find(const char* s, long pos) const { return s == nullptr ? npos : find(s, static_cast<size_t>(pos)); }

size_t StdString::Find(char c) const { return find(c); }

size_t StdString::Find(char c, unsigned pos) const { return find(c, pos); }

size_t StdString::ReverseFind(char c) const { return rfind(c); }

// pos limits where a match may begin, not where it ends: "abc" in "abcabc" with pos 2 is found at
// 0.
size_t StdString::ReverseFind(const char* s, unsigned pos) const { return s == nullptr ? npos : rfind(s, pos); }

StdString StdString::Left(long n) const {
    const long len = static_cast<long>(size());
    const long k = n < 0 ? 0 : (n > len ? len : n);
    return StdString(substr(0, static_cast<size_t>(k)));
}

StdString StdString::Right(long n) const {
    const long len = static_cast<long>(size());
    const long k = n < 0 ? 0 : (n > len ? len : n);
    return StdString(substr(static_cast<size_t>(len - k)));
}

StdString StdString::Mid(unsigned long start) const {
    // A start past the end makes the count negative, which the other overload turns into an empty
    // result.
    return Mid(static_cast<long>(start), static_cast<long>(size()) - static_cast<long>(start));
}

// A negative start moves to 0 without shortening count: on "abcdef", Mid(-2, 3) gives "abc" and
// Mid(4, 10) gives "ef".
StdString StdString::Mid(long start, long count) const {
    const long len = static_cast<long>(size());
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= len) return StdString();
    if (count > len - start) count = len - start;
    return StdString(substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

StdString& StdString::ToUpper() {
    // toupper is undefined for negative values other than EOF, so a signed char must go through
    // unsigned char.
    for (char& c : *this) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

StdString& StdString::ToLower() {
    for (char& c : *this) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

StdString& StdString::MakeReverse() {
    for (size_t i = 0, j = size(); i + 1 < j; ++i, --j) std::swap((*this)[i], (*this)[j - 1]);
    return *this;
}

StdString& StdString::Trim() { return TrimRight().TrimLeft(); }

StdString& StdString::TrimLeft() { return TrimLeft(kBlanks); }

StdString& StdString::TrimRight() { return TrimRight(kBlanks); }

StdString& StdString::TrimLeft(char c) {
    const char set[2] = {c, '\0'};
    return c == '\0' ? *this : TrimLeft(set);
}

StdString& StdString::TrimRight(char c) {
    const char set[2] = {c, '\0'};
    return c == '\0' ? *this : TrimRight(set);
}

StdString& StdString::TrimLeft(const char* set) {
    if (set == nullptr) return *this;
    const size_t p = find_first_not_of(set);
    // npos means that every character is in the set, and the whole text goes.
    erase(0, p == npos ? size() : p);
    return *this;
}

StdString& StdString::TrimRight(const char* set) {
    if (set == nullptr) return *this;
    const size_t p = find_last_not_of(set);
    erase(p == npos ? 0 : p + 1);
    return *this;
}

StdString& StdString::Normalize() { return Trim().ToLower(); }

int StdString::Replace(char a, char b) {
    int n = 0;
    for (char& c : *this) {
        if (c == a) {
            c = b;
            ++n;
        }
    }
    return n;
}

int StdString::Replace(const char* oldText, const char* newText) {
    // An empty search text would match at every position and the loop below would not end.
    if (oldText == nullptr || *oldText == '\0') return 0;
    const size_t oldLen = std::strlen(oldText);
    const char* with = newText == nullptr ? "" : newText;
    const size_t newLen = std::strlen(with);
    int n = 0;
    size_t pos = find(oldText);
    while (pos != npos) {
        replace(pos, oldLen, with);
        ++n;
        // Resuming behind the inserted text keeps it from being replaced again: "a" to "aa" turns
        // "aba" into "aabaa" and returns 2.
        pos = find(oldText, pos + newLen);
    }
    return n;
}

// A position at or past the end appends, where std::string's insert would throw for one past the
// end. Returns the new length.
size_t StdString::Insert(unsigned pos, char c) {
    if (pos >= size()) {
        push_back(c);
    } else {
        insert(pos, 1, c);
    }
    return size();
}

size_t StdString::Insert(unsigned pos, const char* s) {
    if (s == nullptr) return size();
    if (pos >= size()) {
        append(s);
    } else {
        insert(pos, s);
    }
    return size();
}

size_t StdString::Delete(unsigned pos, unsigned n) {
    if (pos < size()) erase(pos, n);
    return size();
}

int StdString::Compare(const char* s) const { return compare(s == nullptr ? "" : s); }

int StdString::CompareNoCase(const char* s) const {
    StdString a(*this);
    StdString b(s);
    return a.ToLower().compare(b.ToLower());
}

// A positive n sets the length to n, zero clears the text and a negative n keeps the length.
// Callers may write within that length and then call ReleaseBuffer to settle the final one.
char* StdString::GetBuffer(int n) {
    if (n == 0) {
        clear();
    } else if (n > 0) {
        resize(static_cast<size_t>(n), '\0');
    }
    return &(*this)[0];
}

void StdString::ReleaseBuffer(int n) {
    if (n >= 0) {
        resize(static_cast<size_t>(n), '\0');
    } else {
        // Cuts at the first NUL: an empty string given GetBuffer(10) and filled with "abc" ends up
        // 3 long.
        resize(std::strlen(c_str()));
    }
}

void StdString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatInto(*this, fmt, args);
    va_end(args);
}

void StdString::Format(StdString& fmt, ...) {
    // A copy, so that formatting into the format string itself stays defined.
    const std::string pattern(fmt);
    va_list args;
    va_start(args, fmt);
    FormatInto(*this, pattern.c_str(), args);
    va_end(args);
}

void StdString::IntToString(long v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof(buf), "%ld", v);
    if (n <= 0) {
        clear();
    } else {
        assign(buf);
    }
}

// fmt must hold one conversion that takes a double, such as "%.2f"; results beyond 63 characters
// are cut.
void StdString::DoubleToString(double v, StdString fmt) {
    char buf[64];
    const char* f = fmt.empty() ? "%f" : fmt.c_str();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buf, sizeof(buf), f, v);
#pragma GCC diagnostic pop
    if (n <= 0) {
        clear();
    } else {
        assign(buf);
    }
}

// Clears the text before looking at path, so path must be a different object. An unopenable file
// leaves the string empty and returns 0.
size_t StdString::ReadFromFile(StdString& path) {
    clear();
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return 0;
    // An int, because a char could not tell the byte 0xFF from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) push_back(static_cast<char>(c));
    std::fclose(f);
    return size();
}

size_t StdString::WriteToFile(StdString& path) const {
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return 0;
    const size_t n = std::fwrite(data(), 1, size(), f);
    // Buffered bytes may reach the file only at fclose, so its failure counts as nothing written.
    if (std::fclose(f) != 0) return 0;
    return n;
}

StdString& StdString::operator=(const StdString& s) {
    if (this != &s) assign(s);
    return *this;
}

StdString& StdString::operator=(const char* s) {
    if (s == nullptr) {
        clear();
    } else if (s != c_str()) {
        assign(s);
    }
    return *this;
}

StdString& StdString::operator=(char c) {
    assign(1, c);
    return *this;
}

StdString& StdString::operator+=(const StdString& s) {
    append(s);
    return *this;
}

StdString& StdString::operator+=(const char* s) {
    if (s != nullptr) append(s);
    return *this;
}

StdString& StdString::operator+=(char c) {
    push_back(c);
    return *this;
}

StdString StdString::operator+(const StdString& s) const {
    StdString r(*this);
    r += s;
    return r;
}

StdString StdString::operator+(const char* s) const {
    StdString r(*this);
    r += s;
    return r;
}

StdString StdString::operator+(char c) const {
    StdString r(*this);
    r += c;
    return r;
}

StdString::operator double() const { return std::strtod(c_str(), nullptr); }

StdString::operator float() const { return static_cast<float>(std::strtod(c_str(), nullptr)); }

StdString::operator long() {
    Trim();
    ToLower();
    // An "x" anywhere selects hexadecimal; without one, "1F" is read as decimal 1.
    if (find('x') != npos) {
        bool ok;
        const u32 v = ReadHex(c_str(), ok);
        // The unit's long is 32 bits wide: the top half of the range is negative.
        return ok ? static_cast<long>(static_cast<s32>(v)) : 0;
    }
    return ReadDecimal(c_str());
}

StdString::operator unsigned long() {
    Trim();
    ToLower();
    if (find('x') != npos) {
        bool ok;
        const u32 v = ReadHex(c_str(), ok);
        return ok ? v : 0;
    }
    // Decimal passes through the signed range: "-1" gives 4294967295 and "3000000000" stops at
    // 2147483647, while "0xB2D05E00" does reach 3000000000.
    return static_cast<u32>(static_cast<s32>(ReadDecimal(c_str())));
}

// Any text other than these four words is false, even "2"; case and surrounding blanks do not
// matter.
StdString::operator bool() {
    Normalize();
    return *this == "true" || *this == "yes" || *this == "on" || *this == "1";
}
