#pragma once
#include "TSpinItem.h"

// An unsigned number field that wraps between its bounds, shown zero-filled
// to at least the minimum digit count.
class TNumberSpinItem : public TSpinItem {
public:
    TNumberSpinItem(unsigned short minimum, unsigned short maximum, unsigned short value, unsigned short minDigits,
                    unsigned short maxDigits, unsigned short grouping);

    u16 Index() const override { return static_cast<u16>(m_value - m_min); }
    void Index(unsigned short n) override;
    TString String() const override;
    // An unsigned decimal of at most 65535 becomes the value, unchecked
    // against the bounds (Validate of the spinner refuses it).
    void String(const TString& t) override;
    void WidestStrings(TStringList& out) override;
    void Up() override { m_value = m_value >= m_max ? m_min : static_cast<u16>(m_value + 1); }
    void Down() override { m_value = m_value <= m_min ? m_max : static_cast<u16>(m_value - 1); }

    u16 Min() const { return m_min; }
    void Min(unsigned short v);
    u16 Max() const { return m_max; }
    void Max(unsigned short v);
    u16 Value() const { return m_value; }
    void Value(unsigned short v);
    u16 MinDigits() const { return m_minDigits; }
    void MinDigits(unsigned short n) { m_minDigits = n == 0 ? 1 : n; }
    u16 MaxDigits() const { return m_maxDigits; }
    void MaxDigits(unsigned short n) { m_maxDigits = n; }

private:
    u16 m_min;
    u16 m_max;
    u16 m_value;
    u16 m_minDigits;
    u16 m_maxDigits;
};
