#pragma once
#include "TListItem.h"

// A non-owning reference to a list item: shared items are referenced while
// held; nothing is ever deleted.
class TListItemRef {
public:
    TListItemRef() : m_item(nullptr) {}
    ~TListItemRef();
    TListItemRef(const TListItemRef&) = delete;
    TListItemRef& operator=(const TListItemRef&) = delete;

    TListItemRef& operator=(TListItem* item);
    TListItem* Get() const { return m_item; }

private:
    TListItem* m_item;
};
