#pragma once
#include "PegVScroll.h"
#include "TSet.h"
#include "Types.h"

// The list windows' scroll bar: it counts items, not pixels. The range is
// the item count, the current value the top index (first visible item),
// the visible amount the items that fit. A bar placed in a window shows
// itself while items do not all fit and takes itself off otherwise.
class TVScroll : public PegVScroll {
public:
    static constexpr int VSCROLL_WIDTH = 7;
    static constexpr int VSCROLL_TRAVEL_OFFSET = 2;
    static constexpr u16 kId = 16387;

    // Managed by the window (non-client), as the base window's factory makes it.
    TVScroll();
    // A bar in the rectangle, as an ordinary child.
    explicit TVScroll(const PegRect& rect);
    ~TVScroll() override;

    int Message(const PegMessage& msg) override;
    void Resize(const PegRect& rect) override;
    void CreateButtons() override;
    void Describe(PegModelItem& item) const override;

    // Sets the count (every item selectable, none selected) and top 0.
    void NItems(int n);
    int NItems() const { return m_items; }
    void NVisible(int n);
    int NVisible() const { return m_visibleItems; }
    // Clamped to 0 .. TopIxMax(); shows or hides the bar.
    void TopIx(int ix);
    int TopIx() const { return m_top; }
    int TopIxMax() const;
    // Scrolls the least that brings item ix into view.
    void Show(int ix);
    // VSCROLL_WIDTH while items overflow, else 0.
    int Width() const;
    // Puts the bar on or off the screen (it returns to the thing it was in).
    void Shown(bool on);
    bool Shown() const { return Parent() != nullptr; }

private:
    void Update();

    int m_items;
    int m_visibleItems;
    int m_top;
    TSet m_canSelect;
    TSet m_selected;
    PegThing* m_home;
};
