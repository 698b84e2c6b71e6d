/*
 * Builds the list of language tables and fetches texts from the current one or, for a single
 * lookup, from another. Init creates a provider per built-in table, and AddToLangList keeps the
 * readers whose header loads, in order of language id. SelectIndex moves the full load from one
 * reader to the next. Lookups pass through a reader's Strings and come back as lines, which String
 * and GetUTF8String can join. One thread must not lock the mutex twice, so code that already holds
 * it uses the noLock argument or helpers that do not lock.
 */
#include "TLanguageManager.h"
#include "LangImage.h"
#include "QAssert.h"
#include "TBinLangReader.h"
#include "TLangProvider.h"
#include "TString.h"

// Starts with an empty list, so texts are empty until Init has run.
TLanguageManager lngMgrG;

pthread_mutex_t TLanguageManager::m_lock = PTHREAD_MUTEX_INITIALIZER;

namespace {
const char* const kModule = "'TLanguageManager'";

std::wstring Join(const std::vector<std::wstring>& lines) {
    std::wstring all;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) all += L'\n';
        all += lines[i];
    }
    return all;
}

}  // namespace

TLanguageManager::TLanguageManager() : m_langIx(0) {}

// Defined here because the list's element type is only forward-declared in the header.
TLanguageManager::~TLanguageManager() = default;

bool TLanguageManager::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

void TLanguageManager::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) Q_FAIL(kModule);
}

void TLanguageManager::Init() {
    if (!Lock()) return;
    m_langList.clear();
    m_langIx = 0;
    // AddToLangList takes the lock itself, so it must be free during the loop.
    Unlock();
    for (const unsigned char* const* table = LangImage; *table != nullptr; ++table) {
        AddToLangList(new TLangProvider(*table));
    }
    // Texts asked for before the user's language is selected come in the
    // first language rather than empty.
    if (!Lock()) return;
    SelectIndex(0);
    Unlock();
}

void TLanguageManager::AddToLangList(TLangProvider* provider) {
    TBinLangReader* reader = new TBinLangReader(provider);
    // The header is enough to sort and name the language. Deleting the reader also deletes the
    // provider it owns.
    if (!reader->Load(TBinLangReader::HEADER_ONLY)) {
        delete reader;
        return;
    }
    if (!Lock()) {
        delete reader;
        return;
    }
    if (IndexOfId(reader->LangOrder()) >= 0) {
        delete reader;
    } else {
        // Finds the place after the smaller ids. With ids 1 and 4 listed and 4 current at index 1,
        // a new id 2 goes to index 1 and the current index becomes 2.
        size_t pos = 0;
        while (pos < m_langList.size() && m_langList[pos]->LangOrder() <= reader->LangOrder()) ++pos;
        // Inserting before the current table moves it one place on.
        if (pos <= m_langIx && pos < m_langList.size()) ++m_langIx;
        m_langList.insert(m_langList.begin() + static_cast<long>(pos), TUniPtr<TBinLangReader>(reader));
    }
    Unlock();
}

int TLanguageManager::IndexOfId(unsigned char id) const {
    for (size_t i = 0; i < m_langList.size(); ++i) {
        if (m_langList[i]->LangOrder() == id) return static_cast<int>(i);
    }
    return -1;
}

void TLanguageManager::SelectIndex(unsigned ix) {
    if (m_langList.empty()) {
        m_langIx = 0;
        return;
    }
    // A header-only load drops the text pointers, so the table being left no longer serves texts.
    if (m_langIx < m_langList.size()) m_langList[m_langIx]->Load(TBinLangReader::HEADER_ONLY);
    m_langIx = static_cast<u16>(ix < m_langList.size() ? ix : 0);
    m_langList[m_langIx]->Load(TBinLangReader::HEADER_AND_TEXTS);
}

void TLanguageManager::Languages(std::vector<std::wstring>& names) {
    names.clear();
    if (!Lock()) return;
    for (const TUniPtr<TBinLangReader>& reader : m_langList) names.push_back(reader->LangName());
    Unlock();
}

unsigned char TLanguageManager::LanguageIx() {
    if (!Lock()) return 0;
    const unsigned char ix = static_cast<unsigned char>(m_langIx);
    Unlock();
    return ix;
}

void TLanguageManager::LanguageIx(unsigned char ix) {
    if (!Lock()) return;
    SelectIndex(ix);
    Unlock();
}

unsigned char TLanguageManager::LanguageID() {
    if (!Lock()) return 0;
    const unsigned char id = m_langIx < m_langList.size() ? m_langList[m_langIx]->LangOrder() : 0;
    Unlock();
    return id;
}

void TLanguageManager::LanguageID(unsigned char id) {
    if (!Lock()) return;
    const int ix = IndexOfId(id);
    SelectIndex(ix < 0 ? 0 : static_cast<unsigned>(ix));
    Unlock();
}

unsigned char TLanguageManager::CharSetID(unsigned char id) {
    const int ix = IndexOfId(id);
    return ix < 0 ? 255 : m_langList[static_cast<size_t>(ix)]->LangCharSet();
}

unsigned char TLanguageManager::CharSetIx(unsigned char ix) {
    return ix < m_langList.size() ? m_langList[ix]->LangCharSet() : 255;
}

// The reader's result is not passed on: its error lines reach the caller like normal text, and a
// reader without loaded texts is covered by the padding below.
void TLanguageManager::LinesOf(TBinLangReader* reader, ELngMess id, std::vector<std::wstring>& lines,
                               unsigned minLines) {
    if (reader == nullptr) {
        lines.clear();
    } else {
        reader->Strings(id, lines, minLines);
    }
    while (lines.size() < minLines) lines.push_back(std::wstring());
}

void TLanguageManager::Strings(ELngMess id, std::vector<std::wstring>& lines, unsigned minLines, char noLock) {
    if (id > LNG_LAST_TEXT) return;
    if (!noLock && !Lock()) return;
    LinesOf(m_langIx < m_langList.size() ? m_langList[m_langIx].operator->() : nullptr, id, lines, minLines);
    if (!noLock) Unlock();
}

std::wstring TLanguageManager::String(ELngMess id, unsigned line, char noLock) {
    if (id > LNG_LAST_TEXT) return std::wstring();
    std::vector<std::wstring> lines;
    // The list starts empty here, so a failed lookup ends as an empty string.
    Strings(id, lines, 0, noLock);
    if (line == ALL_LINES) return Join(lines);
    return line < lines.size() ? lines[line] : std::wstring();
}

std::wstring TLanguageManager::String(const std::wstring& s) {
    char ok = 0;
    // "_12" gives text 12 and "_5000" an empty string, since it is a reference to no text; "abc"
    // comes back unchanged.
    const ELngMess id = AsId(s, &ok);
    return ok ? String(id, ALL_LINES, 0) : s;
}

ELngMess TLanguageManager::AsId(const std::wstring& s, char* ok) {
    if (ok != nullptr) *ok = 0;
    if (s.size() < 2 || s[0] != L'_') return LNG_FIRST_TEXT;
    unsigned long value = 0;
    // The loop goes on after the value saturates, so "_99999x" is still refused as a reference.
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < L'0' || s[i] > L'9') return LNG_FIRST_TEXT;
        // Saturates: anything past the last text means no text.
        if (value <= LNG_NO_TEXT) value = value * 10 + static_cast<unsigned long>(s[i] - L'0');
    }
    if (ok != nullptr) *ok = 1;
    return static_cast<ELngMess>(value >= LNG_NO_TEXT ? static_cast<unsigned long>(LNG_NO_TEXT) : value);
}

ELngMess TLanguageManager::AsId(const std::wstring& s) { return AsId(s, nullptr); }

ELngMess TLanguageManager::FindFirst(const std::wstring& text) {
    if (!Lock()) return LNG_NO_TEXT;
    ELngMess found = LNG_NO_TEXT;
    if (m_langIx < m_langList.size()) {
        std::vector<std::wstring> lines;
        for (unsigned id = LNG_FIRST_TEXT; id <= LNG_LAST_TEXT; ++id) {
            if (m_langList[m_langIx]->Strings(id, lines, 0) && lines.size() == 1 && lines[0] == text) {
                found = static_cast<ELngMess>(id);
                break;
            }
        }
    }
    Unlock();
    return found;
}

std::string TLanguageManager::GetUTF8String(ELngMess id, unsigned char languageId) {
    if (id > LNG_LAST_TEXT) return std::string();
    if (!Lock()) return std::string();
    std::vector<std::wstring> lines;
    if (!m_langList.empty()) {
        const int found = IndexOfId(languageId);
        const size_t ix = found < 0 ? 0 : static_cast<size_t>(found);
        TBinLangReader* reader = m_langList[ix].operator->();
        // The current table already has its texts, and the header-only load below would take them
        // away. The lock stays held throughout, so other lookups under it do not meet a
        // half-switched table.
        if (ix == m_langIx) {
            reader->Strings(id, lines, 0);
        } else {
            // Borrow the other table's texts for this one lookup.
            reader->Load(TBinLangReader::HEADER_AND_TEXTS);
            reader->Strings(id, lines, 0);
            reader->Load(TBinLangReader::HEADER_ONLY);
        }
    }
    Unlock();
    return UTF8Convert(Join(lines));
}

std::wstring TLanguageManager::UTF8Convert(const std::string& utf8) {
    // The text ends at the first NUL in utf8, because only its C string is passed on.
    return static_cast<const std::wstring&>(TString(utf8.c_str()));
}

std::string TLanguageManager::UTF8Convert(const std::wstring& text) {
    const std::unique_ptr<char[]> utf8 = TString(text).UTF8Create();
    return std::string(utf8.get());
}
