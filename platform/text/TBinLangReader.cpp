/*
 * Parses a binary language table and hands out its texts as lines of wide characters. Load opens
 * the provider, lets ReadHeader check and read the fixed fields and the name, and for a full load
 * remembers where the offset table and the texts begin. Strings then looks up an id's offset and
 * has Decode split the text at line feeds. The text pointers go into the table's own memory, so
 * they stay usable after the provider is closed, but only as long as the table exists.
 */
#include "TBinLangReader.h"
#include "QAssert.h"
#include "TLangProvider.h"

namespace {

constexpr u32 kMagic = 0x628EFE45;
constexpr u8 kVersion = 1;
constexpr u8 kWideOffsets = 0x01;  // 4-byte offsets instead of 2
constexpr u8 kWideChars = 0x02;    // 32-bit characters instead of UTF-8

// Multi-byte fields are stored lowest byte first, so the bytes 45 FE 8E 62 give kMagic. Assembling
// them by shifts works at any address, and the casts keep the top byte out of a signed int.
u32 Le32(const unsigned char* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

// One UTF-8 character at p (before end), by the rules of the text strings: a
// byte that cannot start a character, a NUL or a sequence cut short by the
// end of the data ends the text.
bool DecodeUtf8(const unsigned char*& p, const unsigned char* end, wchar_t& c) {
    if (p >= end || p[0] == 0) return false;
    const unsigned lead = p[0];
    unsigned n;
    if (lead < 0x80) {
        c = static_cast<wchar_t>(lead);
        n = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        if (end - p < 2 || p[1] == 0) return false;
        // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        c = static_cast<wchar_t>((lead & 0x1F) << 6 | (p[1] & 0x3F));
        n = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        if (end - p < 3 || p[1] == 0 || p[2] == 0) return false;
        c = static_cast<wchar_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        n = 3;
    } else {
        return false;
    }
    p += n;
    return true;
}

}  // namespace

TBinLangReader::TBinLangReader(TLangProvider* provider)
    : m_provider(provider),
      m_totalLength(0),
      m_headerAndName(0),
      m_count(0),
      m_dataSize(0),
      m_flags(0),
      m_langId(0),
      m_charSet(0),
      m_offsets(nullptr),
      m_texts(nullptr) {}

TBinLangReader::~TBinLangReader() { delete m_provider; }

// The name stays as it is; ReadHeader replaces it once the other fields have been accepted.
void TBinLangReader::Clear() {
    m_totalLength = 0;
    m_headerAndName = 0;
    m_count = 0;
    m_dataSize = 0;
    m_flags = 0;
    m_langId = 0;
    m_charSet = 0;
    m_offsets = nullptr;
    m_texts = nullptr;
}

bool TBinLangReader::ReadBytes(void* dst, unsigned long n) {
    unsigned long got = 0;
    // The provider reports a short read as success, so the count must be compared as well.
    return m_provider->Read(dst, n, got) && got == n;
}

bool TBinLangReader::ReadHeader() {
    unsigned char b[4];
    if (!ReadBytes(b, 4) || Le32(b) != kMagic) return false;
    if (!ReadBytes(b, 2)) return false;  // not used
    unsigned char headerWords = 0, nameWords = 0;
    if (!ReadBytes(&headerWords, 1) || !ReadBytes(&nameWords, 1)) return false;
    if (!ReadBytes(b, 4)) return false;
    m_totalLength = Le32(b);
    if (!ReadBytes(b, 4)) return false;
    m_count = Le32(b);
    u8 version = 0;
    if (!ReadBytes(&m_flags, 1) || !ReadBytes(&version, 1) || version != kVersion) return false;
    if (!ReadBytes(&m_langId, 1) || !ReadBytes(&m_charSet, 1)) return false;
    // Both lengths count 4-byte words: 5 header words and 3 name words put the offset table at
    // byte 32.
    m_headerAndName = (static_cast<u32>(headerWords) + nameWords) * 4;

    // Jumps to the name even if the header is longer than the fields read above. Reading all of
    // the name's words then leaves the cursor on the offset table, where Load picks it up.
    if (!m_provider->Seek(static_cast<unsigned long>(headerWords) * 4)) return false;
    // The extra byte keeps the buffer non-empty for a table without a name.
    std::vector<unsigned char> name(static_cast<size_t>(nameWords) * 4 + 1, 0);
    if (!ReadBytes(name.data(), static_cast<unsigned long>(nameWords) * 4)) return false;
    m_name.clear();
    const unsigned char* p = name.data();
    const unsigned char* end = p + nameWords * 4;
    if (m_flags & kWideChars) {
        for (; p + 4 <= end && Le32(p) != 0; p += 4) m_name += static_cast<wchar_t>(Le32(p));
    } else {
        wchar_t c;
        while (DecodeUtf8(p, end, c)) m_name += c;
    }
    return true;
}

bool TBinLangReader::Load(LoadRangeT range) {
    Clear();
    if (m_provider == nullptr || !m_provider->Open()) return false;
    bool ok = ReadHeader();
    if (ok && range == HEADER_AND_TEXTS) {
        const u32 offsetSize = (m_flags & kWideOffsets) ? 4 : 2;
        const u32 terminator = (m_flags & kWideChars) ? 2 : 1;
        const unsigned char* table = m_provider->DataPointer();
        // The offset table and at least one terminator must lie inside the
        // table, or the texts could be read past its end.
        const unsigned long long need =
            static_cast<unsigned long long>(m_headerAndName) + static_cast<unsigned long long>(m_count) * offsetSize +
            terminator;
        if (table == nullptr || need > m_totalLength) {
            ok = false;
        } else {
            m_offsets = table;
            m_texts = table + static_cast<unsigned long>(m_count) * offsetSize;
            // With 100 bytes in all, 20 of header and name, ten 2-byte offsets and a 1-byte
            // terminator this gives 59: the largest offset Strings accepts, which points at the
            // final terminator.
            m_dataSize = static_cast<u32>(m_totalLength - (need - terminator) - terminator);
        }
    }
    m_provider->Close();
    if (!ok) Clear();
    return ok;
}

void TBinLangReader::ErrorStrings(std::vector<std::wstring>& lines, unsigned long minLines) {
    lines.clear();
    lines.push_back(L"???");
    while (lines.size() < minLines) lines.push_back(std::wstring());
}

void TBinLangReader::Decode(const unsigned char* p, const unsigned char* end,
                            std::vector<std::wstring>& lines) const {
    std::wstring line;
    wchar_t c;
    for (;;) {
        if (m_flags & kWideChars) {
            if (end - p < 4 || Le32(p) == 0) break;
            c = static_cast<wchar_t>(Le32(p));
            p += 4;
        } else if (!DecodeUtf8(p, end, c)) {
            break;
        }
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line has no line feed after it, so it is added here: an empty text gives one empty
    // line, and "A" with a line feed gives "A" and an empty line.
    lines.push_back(line);
}

bool TBinLangReader::Strings(unsigned long id, std::vector<std::wstring>& lines, unsigned long minLines) {
    lines.clear();
    if (m_offsets == nullptr || m_texts == nullptr) return false;
    if (id >= m_count) {
        ErrorStrings(lines, minLines);
        return false;
    }
    u32 offset;
    if (m_flags & kWideOffsets) {
        offset = Le32(m_offsets + id * 4);
    } else {
        offset = static_cast<u32>(m_offsets[id * 2]) | static_cast<u32>(m_offsets[id * 2 + 1]) << 8;
    }
    if (offset > m_dataSize) {
        ErrorStrings(lines, minLines);
        return false;
    }
    const u32 terminator = (m_flags & kWideChars) ? 2 : 1;
    Decode(m_texts + offset, m_texts + m_dataSize + terminator, lines);
    while (lines.size() < minLines) lines.push_back(std::wstring());
    return true;
}
