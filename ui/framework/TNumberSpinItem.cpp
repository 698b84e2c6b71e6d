/*
 * Holds one unsigned number of a spinner, usable as a value, as an offset from the minimum or as
 * zero-filled text. Value and Index clamp to the bounds, while text input stores what fits in 16
 * bits.
 */
#include "TNumberSpinItem.h"

#include <algorithm>

TNumberSpinItem::TNumberSpinItem(unsigned short minimum, unsigned short maximum, unsigned short value,
                                 unsigned short minDigits, unsigned short maxDigits, unsigned short grouping)
    : TSpinItem(grouping),
      m_min(std::min(minimum, maximum)),
      m_max(std::max(minimum, maximum)),
      m_value(0),
      m_minDigits(minDigits == 0 ? 1 : minDigits),
      m_maxDigits(maxDigits) {
    Mode(SPIN_SPINNABLE);
    // Clamps, so the bounds must be set by now: with 0 to 59, 75 becomes 59.
    Value(value);
}

void TNumberSpinItem::Index(unsigned short n) {
    // Added in 32 bits so that a large offset cannot wrap: 10 + 65530 is 65540 and is held to the
    // maximum, not turned into 4.
    const u32 v = static_cast<u32>(m_min) + n;
    m_value = static_cast<u16>(std::min<u32>(v, m_max));
}

TString TNumberSpinItem::String() const {
    // At most 15 digits wide, whatever the minimum digit count says.
    const unsigned long width = std::min<unsigned long>(m_minDigits, 15);
    std::wstring s = std::to_wstring(m_value);
    if (s.size() < width) s.insert(0, width - s.size(), L'0');
    return TString(s);
}

void TNumberSpinItem::String(const TString& t) {
    char ok = 0;
    const u32 v = t.ValueINT32U(&ok);
    // Unreadable or larger input leaves the old value.
    if (ok && v <= 65535) m_value = static_cast<u16>(v);
}

void TNumberSpinItem::WidestStrings(TStringList& out) {
    out.Clear();
    out.Add(new TString(std::wstring(std::max<u16>(m_maxDigits, 1), L'0')));
}

void TNumberSpinItem::Min(unsigned short v) {
    m_min = v;
    if (m_value < m_min) m_value = m_min;
}

void TNumberSpinItem::Max(unsigned short v) {
    m_max = v;
    if (m_value > m_max) m_value = m_max;
}

void TNumberSpinItem::Value(unsigned short v) { m_value = std::min(std::max(v, m_min), m_max); }
