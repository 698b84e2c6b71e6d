#pragma once
#include "TBaseWin.h"
#include "TIconText.h"
#include "TString.h"
#include "Types.h"

class TSelectButton;
class TSelectList;
class TVScroll;

// The window of every menu, choice list and check list: up to four styled
// heading lines, a list of items with a highlighted selection that up and
// down move over the enabled items (or by pages), and a scroll bar shown
// only when the items do not fit. The soft-key prompts follow the selected
// item (Check / Uncheck for check boxes, Select for items that open more).
class TSelectListWin : public TBaseWin {
public:
    enum FlagT : u8 { PAGE_MODE = 2, NO_SCROLL = 4 };
    static constexpr int kHeadingLines = 4;
    static constexpr int kHeadingStep = 25;  // the list moves down per heading line
    static constexpr int kHeadingBand = 26;  // a heading band's height

    explicit TSelectListWin(unsigned char flags);
    ~TSelectListWin() override;

    void Draw(const PegRect& invalid) override;
    int Message(const PegMessage& msg) override;
    void Describe(PegModelItem& item) const override;
    bool ValidateData() override;
    void CursorUp() override;
    void CursorDown() override;

    void HeadingStyle(unsigned char line, TextStyleT style, unsigned int colorId);
    void AddButton(TSelectButton* b, unsigned long tag);
    void InsertButton(TSelectButton* b, unsigned long tag, int index);
    void RemoveButton(TSelectButton* b);
    void ClearList();
    int ListCount() const;
    TSelectButton* ButtonByIx(int ix) const;
    TSelectButton* ButtonByTag(unsigned long tag) const;
    int ButtonIxByTag(unsigned long tag) const;
    unsigned long Tag(int ix) const;
    int SelectedIx() const;
    // Selects and highlights the item; out of range is ignored.
    void SelectedIx(int ix);
    unsigned long SelectedTag() const;
    TSelectButton* SelectedButton() const;
    // Out of range is ignored; checking a radio item also selects it.
    void Checked(int ix, char on);
    bool Enabled(int ix) const;
    // Disabling the selected item moves the selection to the nearest
    // enabled item above, else below. Out of range is ignored.
    void Enabled(int ix, char on);
    void EnabledByTag(unsigned long tag, char on);
    void DisableCheck(char on);
    void DisableScroll(char on);

    TVScroll* ScrollBar() const { return m_scroll; }
    TSelectList* List() const { return m_list; }
    bool PageMode() const { return m_pageMode != 0; }

protected:
    TSelectListWin(unsigned char flags, CursorRepeatT mask, const char* module);
    // The item up or down from the selection; -1 when there is none.
    virtual int FindPrev() const;
    virtual int FindNext() const;
    // Puts the prompts in step with the selection; redraw: mark the bar.
    virtual void RefreshPrompt(bool redraw);
    void RefreshScroll();

private:
    void Move(int ix);
    int PageSize() const;
    int PageCount() const;
    void RepairSelection();
    void SelectInList(int ix);
    void OnShow();
    // The list's top under the heading lines there are now.
    int ListTop() const;

    u8 m_pageMode;
    u8 m_noScroll;
    u8 m_disableCheck;
    TVScroll* m_scroll;
    TSelectList* m_list;
    TextStyleT m_headingStyle[kHeadingLines];
    u32 m_headingColor[kHeadingLines];
    TString m_rightPrompt;
    const char* m_module;
};
