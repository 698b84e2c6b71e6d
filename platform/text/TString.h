#pragma once
#include <memory>
#include <string>
#include "StdString.h"
#include "TListItem.h"
#include "Types.h"

class TStringList;

// The string of every user-visible text: one Unicode code point per element
// (the texts use the 16-bit range). Converts to and from UTF-8, formats
// numbers in the fixed forms of the screens and fills numbered placeholders
// ("{0}", "{1}" ...) in texts from the language tables.
class TString : public TListItem {
public:
    static constexpr unsigned long npos = 0xFFFFFFFFUL;

    static const TString EMPTY;
    static const TString DOTS;
    static const TString DASHS;
    static const TString COLUMN_SPACE;
    static const TString DASH_SPACE;
    static const TString COMMA_SPACE;
    static const TString HEX_PREFIX;
    static const TString ANLG_INP;
    static const TString AI_INT;

    TString();
    TString(wchar_t c);
    TString(const wchar_t* s);
    TString(const std::wstring& s);
    TString(const TString& s);
    TString(const char* utf8);
    // Decimal, zero-padded to at least n digits (n capped at 14), at most 14
    // characters.
    TString(long v, unsigned long n);
    TString(short v, unsigned long n);
    TString(unsigned long v, unsigned long n);
    TString(unsigned short v, unsigned long n);
    TString(unsigned char v, unsigned long n);
    // The 32-bit forms (s32, u32) would otherwise be ambiguous.
    TString(int v, unsigned long n) : TString(static_cast<long>(v), n) {}
    TString(unsigned int v, unsigned long n) : TString(static_cast<unsigned long>(v), n) {}
    // The byte's value 0-255.
    TString(char v, unsigned long n);
    // Fixed-point with n decimals (n capped at 6); never "-0.00".
    TString(float v, unsigned long n);
    TString(double v, unsigned long n);
    // The values in decimal separated by ",".
    TString(const unsigned long* values, unsigned long count);
    ~TString() override;

    // Upper-case hexadecimal, at least n digits (n capped at 8), no prefix.
    static StdString Hex(unsigned long v, unsigned long n);
    // "%6.1fE%d" for 0 < v < 1, else TString(v, 2); the last argument is unused.
    static void NumStringScientific(TString& out, float v, unsigned long unused);

    operator const wchar_t*() const { return m_text.c_str(); }
    operator const std::wstring&() const { return m_text; }

    // Character i, or 0 out of range.
    wchar_t operator[](unsigned long i) const;
    wchar_t operator[](long i) const;
    wchar_t operator[](int i) const { return (*this)[static_cast<long>(i)]; }
    wchar_t operator[](unsigned int i) const { return (*this)[static_cast<unsigned long>(i)]; }
    // Out of range gives the shared dummy character, which belongs to no string.
    wchar_t& operator[](unsigned long i);
    wchar_t& operator[](long i);
    wchar_t& operator[](int i) { return (*this)[static_cast<long>(i)]; }
    wchar_t& operator[](unsigned int i) { return (*this)[static_cast<unsigned long>(i)]; }

    TString& operator=(const TString& s);

    int Compare(const TString& s) const;
    bool operator>(const TString& s) const { return Compare(s) > 0; }
    bool operator>=(const TString& s) const { return Compare(s) >= 0; }
    bool operator<(const TString& s) const { return Compare(s) < 0; }
    bool operator<=(const TString& s) const { return Compare(s) <= 0; }
    bool operator==(const TString& s) const { return Compare(s) == 0; }
    bool operator!=(const TString& s) const { return Compare(s) != 0; }
    bool operator==(const wchar_t* s) const { return Compare(TString(s)) == 0; }
    bool operator!=(const wchar_t* s) const { return Compare(TString(s)) != 0; }
    // Without these, wide text on the left would compare pointers.
    friend bool operator==(const wchar_t* a, const TString& b) { return b == a; }
    friend bool operator!=(const wchar_t* a, const TString& b) { return b != a; }

    TString& operator<<(const TString& s);
    TString& operator<<(const std::wstring& s);
    TString& operator<<(const wchar_t* s);
    TString& operator<<(wchar_t c);
    TString& operator<<(const char* utf8);

    bool IsEmpty() const { return m_text.empty(); }
    unsigned long Length() const { return m_text.size(); }
    TString& Append(const TString& s);
    // pos is clamped to the length.
    TString& Insert(const TString& s, unsigned long pos);
    TString& Delete(unsigned long pos, unsigned long n);
    TString Substring(unsigned long pos, unsigned long n) const;
    // Removes every trailing, then every leading c.
    TString& Trim(char c);
    unsigned long Position(const TString& s, unsigned long start) const;
    // Replaces the first occurrence at or after start; true when one was found.
    bool Replace(const TString& oldText, const TString& newText, unsigned long start);
    // Fills the numbered placeholders with the arguments.
    void Replace(const TStringList& args);
    void Replace(const TString& arg);
    void Split(TStringList& out, wchar_t sep) const;
    TString& Merge(const TStringList& list, wchar_t sep);

    // At most size bytes of UTF-8 and a NUL (buf holds size + 1 bytes); a
    // character that does not fit whole ends the text. Returns buf.
    char* UTF8(char* buf, unsigned long size) const;
    std::unique_ptr<char[]> UTF8Create() const;

    // The whole text as unsigned decimal / hexadecimal; 0 and *ok false for
    // an empty text or any other character. ok may be null.
    u32 ValueINT32U(char* ok = nullptr) const;
    u32 ValueHex(char* ok = nullptr) const;

private:
    void AppendUtf8(const char* utf8);

    std::wstring m_text;
    static wchar_t m_dummy;
};
