/*
 * Points a holder at a new item, adding its reference before releasing the old one, so reassigning
 * the same item cannot drop its last reference.
 */
#include "TListItemRef.h"

#include "IRefCounting.h"

TListItemRef::~TListItemRef() { *this = nullptr; }

TListItemRef& TListItemRef::operator=(TListItem* item) {
    if (IRefCounting* shared = dynamic_cast<IRefCounting*>(item)) shared->AddRef();
    if (IRefCounting* old = dynamic_cast<IRefCounting*>(m_item)) old->Release();
    m_item = item;
    return *this;
}
