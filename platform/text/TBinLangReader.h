#pragma once
#include <string>
#include <vector>
#include "Types.h"

class TLangProvider;

// Reads one language table through its provider. A full load keeps pointers
// into the constant table; nothing is copied but the header fields and the
// language's name.
class TBinLangReader {
public:
    enum LoadRangeT { HEADER_ONLY = 0, HEADER_AND_TEXTS = 1 };

    // Takes ownership of the provider.
    explicit TBinLangReader(TLangProvider* provider);
    ~TBinLangReader();
    TBinLangReader(const TBinLangReader&) = delete;
    TBinLangReader& operator=(const TBinLangReader&) = delete;

    // Checks and reads the header (and for HEADER_AND_TEXTS locates the
    // texts); after a failure the reader has no texts.
    bool Load(LoadRangeT range);
    void Clear();

    const std::wstring& LangName() const { return m_name; }
    u8 LangOrder() const { return m_langId; }
    u8 LangCharSet() const { return m_charSet; }

    // The lines of text id, padded with empty lines to minLines. Without
    // loaded texts: false and no lines; an id or offset outside the table:
    // false and the error lines.
    bool Strings(unsigned long id, std::vector<std::wstring>& lines, unsigned long minLines);
    // "???" followed by empty lines up to minLines.
    void ErrorStrings(std::vector<std::wstring>& lines, unsigned long minLines);

private:
    bool ReadBytes(void* dst, unsigned long n);
    bool ReadHeader();
    void Decode(const unsigned char* p, const unsigned char* end, std::vector<std::wstring>& lines) const;

    TLangProvider* m_provider;
    u32 m_totalLength;
    u32 m_headerAndName;  // header plus name, in bytes
    u32 m_count;
    u32 m_dataSize;
    u8 m_flags;
    u8 m_langId;
    u8 m_charSet;
    const unsigned char* m_offsets;
    const unsigned char* m_texts;
    std::wstring m_name;
};
