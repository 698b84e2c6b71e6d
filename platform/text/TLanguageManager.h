#pragma once
#include <pthread.h>
#include <string>
#include <vector>
#include "ELngMess.h"
#include "TUniPtr.h"
#include "Types.h"

class TBinLangReader;
class TLangProvider;

// The program's texts in the current language. Keeps one reader per
// built-in table, sorted by language id; only the current language has its
// texts loaded. Every thread may fetch texts: list, index and the current
// table are guarded by one mutex.
class TLanguageManager {
public:
    static constexpr unsigned ALL_LINES = 65535;

    TLanguageManager();
    ~TLanguageManager();
    TLanguageManager(const TLanguageManager&) = delete;
    TLanguageManager& operator=(const TLanguageManager&) = delete;

    // Lists the built-in tables (LangImage) and selects the first.
    void Init();
    // Adds the table behind the provider (owned from here on) unless it fails
    // its checks or a table with its language id is already listed.
    void AddToLangList(TLangProvider* provider);

    void Languages(std::vector<std::wstring>& names);
    unsigned char LanguageIx();
    // Selects by list index; an index past the list selects 0.
    void LanguageIx(unsigned char ix);
    unsigned char LanguageID();
    // Selects the table with that language id (index 0 when none has it).
    void LanguageID(unsigned char id);
    // The character set of the table with that id / at that index; 255 when none.
    unsigned char CharSetID(unsigned char id);
    unsigned char CharSetIx(unsigned char ix);

    // The lines of a text in the current language, padded to minLines; an id
    // above 1291 leaves lines unchanged. noLock: the caller holds the lock.
    void Strings(ELngMess id, std::vector<std::wstring>& lines, unsigned minLines, char noLock);
    // One line (empty when there is none), or all lines joined by line feeds
    // for ALL_LINES.
    std::wstring String(ELngMess id, unsigned line, char noLock);
    // The whole text for a reference "_N", otherwise s itself.
    std::wstring String(const std::wstring& s);
    // "_" followed only by decimal digits gives that id (1292 from 1293 on)
    // with ok set; anything else 0 with ok cleared. ok may be null.
    static ELngMess AsId(const std::wstring& s, char* ok);
    static ELngMess AsId(const std::wstring& s);
    // The lowest id whose text is exactly one line equal to text; 1292 when none.
    ELngMess FindFirst(const std::wstring& text);
    // All lines of the text in the language with that id, UTF-8 encoded; the
    // current language does not change.
    std::string GetUTF8String(ELngMess id, unsigned char languageId);

    static std::wstring UTF8Convert(const std::string& utf8);
    static std::string UTF8Convert(const std::wstring& text);

private:
    static bool Lock();
    static void Unlock();
    int IndexOfId(unsigned char id) const;
    void SelectIndex(unsigned ix);
    void LinesOf(TBinLangReader* reader, ELngMess id, std::vector<std::wstring>& lines, unsigned minLines);

    u16 m_langIx;
    std::vector<TUniPtr<TBinLangReader>> m_langList;
    static pthread_mutex_t m_lock;
};

extern TLanguageManager lngMgrG;
