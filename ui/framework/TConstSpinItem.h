#pragma once
#include "TSpinItem.h"

// A fixed field: a sign, a point, a separator or a unit label.
class TConstSpinItem : public TSpinItem {
public:
    TConstSpinItem(const TString& text, unsigned short grouping);

    TString String() const override { return m_text; }
    void String(const TString& t) override { m_text = t; }
    void WidestStrings(TStringList& out) override;

private:
    TString m_text;
};
