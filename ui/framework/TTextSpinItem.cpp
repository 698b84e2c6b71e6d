/*
 * Keeps a choice as a position in a zero-ended id list. The length is counted by walking to the
 * terminator and the texts are looked up at each call, so a language change shows at the next
 * read.
 */
#include "TTextSpinItem.h"

#include "TLanguageManager.h"
#include "TextIds.h"

namespace {
// Replaces a null list, so the walks below need no null check.
const ELngMess kEmptyList[] = {static_cast<ELngMess>(kTextEmpty), static_cast<ELngMess>(0)};
}

TTextSpinItem::TTextSpinItem(const ELngMess* list, unsigned short index, unsigned short grouping)
    : TSpinItem(grouping), m_list(list != nullptr ? list : kEmptyList), m_index(index) {
    Mode(Length() >= 2 ? SPIN_SPINNABLE : SPIN_FIXED);
}

TString TTextSpinItem::Text(ELngMess id) { return TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0)); }

u16 TTextSpinItem::Length() const {
    u16 n = 0;
    while (m_list[n] != 0) ++n;
    return n;
}

// Wraps past the end: 7 in a list of three becomes 1.
void TTextSpinItem::Index(unsigned short n) {
    const u16 len = Length();
    m_index = len == 0 ? 0 : static_cast<u16>(n % len);
}

// An index kept from the constructor may lie past the list: read it
// modulo the length rather than past the terminator.
ELngMess TTextSpinItem::StringID() const {
    const u16 len = Length();
    return len == 0 ? m_list[0] : m_list[m_index % len];
}

TString TTextSpinItem::String() const { return Text(StringID()); }

// Selects the first entry whose text in the current language equals t; without a match the choice
// falls back to entry 0.
void TTextSpinItem::String(const TString& t) {
    m_index = 0;
    for (u16 i = 0; m_list[i] != 0; ++i) {
        if (Text(m_list[i]) == t) {
            m_index = i;
            return;
        }
    }
}

void TTextSpinItem::WidestStrings(TStringList& out) {
    out.Clear();
    for (u16 i = 0; m_list[i] != 0; ++i) out.Add(new TString(Text(m_list[i])));
}

void TTextSpinItem::Up() { m_index = Step(m_index, Length(), 1); }
void TTextSpinItem::Down() { m_index = Step(m_index, Length(), -1); }
