#pragma once
#include "TSpinItem.h"

// A field over a set of characters (digits, signs, letters), wrapping at
// both ends.
class TCharSpinItem : public TSpinItem {
public:
    // set: zero-ended, not owned (null: a lone blank); widest 0: every
    // character of the set decides the width.
    TCharSpinItem(const wchar_t* set, const TString& initial, wchar_t widest, unsigned short grouping);

    u16 Index() const override { return m_index; }
    void Index(unsigned short n) override;
    TString String() const override { return TString(m_set[m_index]); }
    void String(const TString& t) override;
    void WidestStrings(TStringList& out) override;
    void Up() override;
    void Down() override;

private:
    u16 Length() const;

    const wchar_t* m_set;
    wchar_t m_widest;
    u16 m_index;
};
