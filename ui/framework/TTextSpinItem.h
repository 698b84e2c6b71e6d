#pragma once
#include "ELngMess.h"
#include "TSpinItem.h"

// A choice from a zero-ended list of text ids, shown in the current
// language.
class TTextSpinItem : public TSpinItem {
public:
    // list: not owned (null: the empty text alone); the index is kept as
    // given.
    TTextSpinItem(const ELngMess* list, unsigned short index, unsigned short grouping);

    u16 Index() const override { return m_index; }
    void Index(unsigned short n) override;
    TString String() const override;
    void String(const TString& t) override;
    void WidestStrings(TStringList& out) override;
    void Up() override;
    void Down() override;
    ELngMess StringID() const;

    // The text of an id in the current language, all its lines.
    static TString Text(ELngMess id);

private:
    u16 Length() const;

    const ELngMess* m_list;
    u16 m_index;
};
