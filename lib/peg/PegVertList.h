#pragma once
#include "PegWindow.h"

// A vertical list: its children are the items, laid out top to bottom by
// their heights without gaps, from the top index on. It holds the selected
// index; the selected item is highlighted (a PegButton's selected state)
// and scrolled into view with the least movement.
class PegVertList : public PegWindow {
public:
    explicit PegVertList(const PegRect& rect, uint16_t style = FF_NONE);
    ~PegVertList() override;

    int Message(const PegMessage& msg) override;
    // Only the items wholly inside the list are drawn: a row the bottom
    // edge would cut is left out until it scrolls in.
    void Draw(const PegRect& invalid) override;
    void Resize(const PegRect& rect) override;
    void Describe(PegModelItem& item) const override;

    int Count() const { return static_cast<int>(Children().size()); }
    PegThing* Item(int index) const;
    int IndexOf(const PegThing* item) const;
    int Selected() const { return m_selected; }
    // -1 clears the selection; an index out of range is ignored.
    void SetSelected(int index);
    int TopIndex() const { return m_top; }
    void SetTopIndex(int index);
    // Items wholly visible from the top index on.
    int VisibleCount() const;
    // Lays the items out again (after items were added, removed or resized).
    void Reinitialize();
    void EnsureVisible(int index);

private:
    void Layout();

    int m_selected;
    int m_top;
};
