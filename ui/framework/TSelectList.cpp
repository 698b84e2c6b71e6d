/*
 * Keeps a column of tagged buttons and reaches them by index, with tag lookups first turned into
 * an index. Insertions and removals correct the selected index around the change and finish with
 * Reinitialize. The list deletes the buttons it removes.
 */
#include "TSelectList.h"

#include "PegModelDump.h"
#include "TSelectButton.h"

TSelectList::TSelectList(const PegRect& rect) : PegVertList(rect) {}

TSelectList::~TSelectList() = default;

void TSelectList::Describe(PegModelItem& item) const {
    PegVertList::Describe(item);
    item.kind = "select-list";
}

void TSelectList::AddButton(TSelectButton* b, unsigned long tag) { InsertButton(b, tag, Count()); }

void TSelectList::InsertButton(TSelectButton* b, unsigned long tag, int index) {
    if (b == nullptr) return;
    if (index < 0 || index > Count()) index = Count();
    b->Tag(tag);
    // Read before Insert, so that the comparison uses the old numbering: with item 2 selected, an
    // insert at 1 makes it 3, while an insert at 3 leaves it 2.
    const int sel = Selected();
    Insert(b, static_cast<size_t>(index));
    // The selection stays on its item.
    if (sel >= index && sel >= 0) SetSelected(sel + 1);
    Reinitialize();
}

void TSelectList::RemoveButton(TSelectButton* b) {
    const int ix = IndexOf(b);
    if (b == nullptr || ix < 0) return;
    const int sel = Selected();
    // Removing the selected item leaves nothing selected; no neighbour takes over here. With item
    // 3 selected, removing item 1 makes it 2 below.
    if (ix == sel) SetSelected(-1);
    delete Remove(b);
    if (ix < sel) SetSelected(sel - 1);
    Reinitialize();
}

void TSelectList::ClearList() {
    SetSelected(-1);
    while (Count() > 0) delete Remove(Item(Count() - 1));
    SetTopIndex(0);
    Reinitialize();
}

TSelectButton* TSelectList::ButtonByIx(int ix) const { return static_cast<TSelectButton*>(Item(ix)); }

TSelectButton* TSelectList::ButtonByTag(unsigned long tag) const { return ButtonByIx(ButtonIxByTag(tag)); }

int TSelectList::ButtonIxByTag(unsigned long tag) const {
    for (int i = 0; i < Count(); ++i) {
        if (ButtonByIx(i)->Tag() == tag) return i;
    }
    return -1;
}

// An index out of range answers 0, the same as a button whose tag is 0.
unsigned long TSelectList::Tag(int ix) const {
    const TSelectButton* b = ButtonByIx(ix);
    return b != nullptr ? b->Tag() : 0;
}

int TSelectList::EnabledCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += ButtonByIx(i)->Enabled() ? 1 : 0;
    return n;
}

int TSelectList::FirstEnabled() const {
    for (int i = 0; i < Count(); ++i) {
        if (ButtonByIx(i)->Enabled()) return i;
    }
    return -1;
}

bool TSelectList::IsEnabled(int ix) const {
    const TSelectButton* b = ButtonByIx(ix);
    return b != nullptr && b->Enabled();
}
