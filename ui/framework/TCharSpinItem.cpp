/*
 * Keeps an index into a zero-ended character set; stepping, setting by number and setting by text
 * all just change that index.
 */
#include "TCharSpinItem.h"

#include <cwchar>

namespace {
const wchar_t kBlankSet[] = L" ";
}

TCharSpinItem::TCharSpinItem(const wchar_t* set, const TString& initial, wchar_t widest, unsigned short grouping)
    : TSpinItem(grouping), m_set(set != nullptr ? set : kBlankSet), m_widest(widest), m_index(0) {
    Mode(Length() >= 2 ? SPIN_ACTIVE : SPIN_SPINNABLE);
    String(initial);
}

u16 TCharSpinItem::Length() const { return static_cast<u16>(std::wcslen(m_set)); }

void TCharSpinItem::Index(unsigned short n) {
    const u16 len = Length();
    // Too large a number wraps: with 10 characters, 12 gives 2. An empty set gives 0, which avoids
    // a division by zero.
    m_index = len == 0 ? 0 : static_cast<u16>(n % len);
}

void TCharSpinItem::String(const TString& t) {
    m_index = 0;
    if (t.IsEmpty()) return;
    const wchar_t* hit = std::wcschr(m_set, t[0UL]);
    // wcschr can also match the closing zero, which is no member of the set. Without a match the
    // index stays 0.
    if (hit != nullptr && *hit != 0) m_index = static_cast<u16>(hit - m_set);
}

void TCharSpinItem::WidestStrings(TStringList& out) {
    out.Clear();
    if (m_widest != 0) {
        out.Add(new TString(m_widest));
        return;
    }
    for (const wchar_t* c = m_set; *c != 0; ++c) out.Add(new TString(*c));
}

void TCharSpinItem::Up() { m_index = Step(m_index, Length(), 1); }
void TCharSpinItem::Down() { m_index = Step(m_index, Length(), -1); }
