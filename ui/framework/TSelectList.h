#pragma once
#include "PegVertList.h"
#include "Types.h"

class TSelectButton;

// The vertical list of the list windows: it owns its items, finds them by
// index and tag and keeps the selection on the same item when items come
// and go. Indexes out of range answer null, -1 or 0 and change nothing.
class TSelectList : public PegVertList {
public:
    explicit TSelectList(const PegRect& rect);
    ~TSelectList() override;

    void Describe(PegModelItem& item) const override;

    // Sets the tag and appends (or inserts at index; out of range appends).
    void AddButton(TSelectButton* b, unsigned long tag);
    void InsertButton(TSelectButton* b, unsigned long tag, int index);
    // Removes and deletes the item; null or another list's item is ignored.
    void RemoveButton(TSelectButton* b);
    void ClearList();

    int ListCount() const { return Count(); }
    TSelectButton* ButtonByIx(int ix) const;
    TSelectButton* ButtonByTag(unsigned long tag) const;
    int ButtonIxByTag(unsigned long tag) const;
    unsigned long Tag(int ix) const;
    TSelectButton* SelectedButton() const { return ButtonByIx(Selected()); }
    unsigned long SelectedTag() const { return Tag(Selected()); }
    int EnabledCount() const;
    int FirstEnabled() const;
    bool IsEnabled(int ix) const;
};
