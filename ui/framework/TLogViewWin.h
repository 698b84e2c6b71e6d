#pragma once
#include "TBaseWin.h"
#include "TString.h"
#include "Types.h"

class TSelectButton;
class TSelectList;
class TVScroll;

// A page of at most 10 log rows under a header line. The screen keeps the
// log position: the page callbacks refill the rows when the user moves past
// the first or last row. With a right callback up and down move row by row
// first; without one they always page.
class TLogViewWin : public TBaseWin {
public:
    static constexpr int kMaxRows = 10;

    // Both page callbacks are required; right may be null.
    TLogViewWin(WinKeyFuncT pageUp, WinKeyFuncT pageDown, WinKeyFuncT right);
    ~TLogViewWin() override;

    void Describe(PegModelItem& item) const override;
    void CursorUp() override;
    void CursorDown() override;
    void CursorRight() override;

    void HeaderText(const TString& text);
    TSelectButton* Header() const { return m_header; }
    // The bar shows count rows from top (one more while the page is short).
    void SetPageScrollPos(unsigned short top, unsigned short count);
    // False (the row deleted) when the page is full.
    bool AddButton(TSelectButton* b, unsigned long tag);
    bool InsertButton(TSelectButton* b, unsigned long tag, int index);
    void RemoveButton(TSelectButton* b);
    void ClearList();
    int ListCount() const;
    int SelectedIx() const;
    // Out of range is ignored.
    void SelectedIx(int ix);
    unsigned long SelectedTag() const;
    TSelectButton* ButtonByIx(int ix) const;
    int ButtonIxByTag(unsigned long tag) const;
    TVScroll* ScrollBar() const { return m_scroll; }

private:
    // One row towards dir (-1 up, 1 down), else the page callback.
    void Step(int dir, WinKeyFuncT page);

    WinKeyFuncT m_pageUp;
    WinKeyFuncT m_pageDown;
    WinKeyFuncT m_right;
    TSelectButton* m_header;
    TSelectList* m_list;
    TVScroll* m_scroll;
};
