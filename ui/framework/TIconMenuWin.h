#pragma once
#include "ELngMess.h"
#include "TBaseWin.h"
#include "Types.h"

class TMenuIcon;

// One entry of an icon menu; a table ends with bitmap id 0.
struct IconItemStruct {
    u32 bitmapId;
    u32 textId;
};

// The main menu's window: up to 12 icons in one to three columns with a
// selection that the four arrows move in two dimensions, wrapping around.
class TIconMenuWin : public TBaseWin {
public:
    static constexpr int kMaxIcons = 12;

    // An initial selection past the icons starts on the first.
    TIconMenuWin(const IconItemStruct* items, short selected);
    ~TIconMenuWin() override;

    int Message(const PegMessage& msg) override;
    void Describe(PegModelItem& item) const override;

    short SelectedIx() const { return m_selected; }
    short IconCount() const { return m_count; }
    short Rows() const { return m_rows; }
    short Columns() const { return m_columns; }
    TMenuIcon* Icon(int ix) const;
    // The index one move away (dx, dy in -1 .. 1); the selection when the
    // move leads nowhere.
    short Navigate(int dx, int dy) const;

private:
    void Select(short ix);

    TMenuIcon* m_icons[kMaxIcons + 1];
    short m_count;
    short m_rows;
    short m_columns;
    short m_selected;
};
