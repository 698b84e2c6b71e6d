/*
 * Keeps an ordered array of item pointers that grows and shrinks in steps of eight slots. Adding,
 * removing and clearing all go through Capacity, which reallocates the array and, in an owning
 * list, lets go of the items that no longer fit. Reference-counted items are recognised by a
 * dynamic cast and released; plain ones are deleted.
 */
#include "TList.h"

#include <new>

#include "IRefCounting.h"

TList::TList() : m_capacity(0), m_count(0), m_items(nullptr), m_owner(1) {}

// A copy takes over no items: it starts empty and does not own what is added to it.
TList::TList(const TList&) : m_capacity(0), m_count(0), m_items(nullptr), m_owner(0) {}

TList& TList::operator=(const TList&) { return *this; }

TList::~TList() { Capacity(0); }

void TList::Clear() { Capacity(0); }

TListItem* TList::Get(unsigned long i) const { return i < m_count ? m_items[i] : nullptr; }

void TList::Leave(TListItem* item) const {
    if (item == nullptr) return;
    if (IRefCounting* shared = dynamic_cast<IRefCounting*>(item)) {
        shared->Release();
    } else {
        delete item;
    }
}

void TList::Capacity(unsigned long n) {
    // Rounded up to a multiple of eight: 9 gives 16 slots, 8 gives 8, and 0 frees the array and
    // empties the list.
    const unsigned long slots = (n + 7) / 8 * 8;
    if (slots == m_capacity) return;
    TListItem** items = nullptr;
    if (slots > 0) {
        items = new (std::nothrow) TListItem*[slots]();
        if (items == nullptr) return;  // keeps the old array; Add sees no room
    }
    const unsigned long kept = m_count < slots ? m_count : slots;
    for (unsigned long i = 0; i < kept; ++i) items[i] = m_items[i];
    if (m_owner) {
        for (unsigned long i = kept; i < m_count; ++i) Leave(m_items[i]);
    }
    delete[] m_items;
    m_items = items;
    m_capacity = static_cast<u32>(slots);
    m_count = static_cast<u32>(kept);
}

unsigned long TList::Add(TListItem* item, unsigned long index) {
    Capacity(m_count + 1UL);
    // Capacity reports no failure, so the room is checked here before anything is moved.
    if (m_capacity < m_count + 1UL) return AT_END;
    const unsigned long at = index < m_count ? index : m_count;
    // Moves from the end backwards, so that no pointer is overwritten before it has been copied;
    // an index past the end appends.
    for (unsigned long i = m_count; i > at; --i) m_items[i] = m_items[i - 1];
    m_items[at] = item;
    ++m_count;
    if (IRefCounting* shared = dynamic_cast<IRefCounting*>(item)) shared->AddRef();
    return at;
}

unsigned long TList::Add(const TList& other, unsigned long index) {
    // Two owning lists would both delete the same plain items, so this is refused.
    if (m_owner && other.m_owner) return AT_END;
    const unsigned long n = other.m_count;
    // Copied first: other may be this list.
    TListItem** incoming = n > 0 ? new (std::nothrow) TListItem*[n] : nullptr;
    if (n > 0 && incoming == nullptr) return AT_END;
    for (unsigned long i = 0; i < n; ++i) incoming[i] = other.m_items[i];
    const unsigned long at = index < m_count ? index : m_count;
    if (n > 0) {
        Capacity(m_count + n);
        if (m_capacity < m_count + n) {
            delete[] incoming;
            return AT_END;
        }
        // Opens a gap of n slots from the back: with three items and two coming in at 1, item 2
        // moves to 4 and item 1 to 3.
        for (unsigned long i = m_count; i > at; --i) m_items[i - 1 + n] = m_items[i - 1];
        for (unsigned long i = 0; i < n; ++i) {
            m_items[at + i] = incoming[i];
            if (IRefCounting* shared = dynamic_cast<IRefCounting*>(incoming[i])) shared->AddRef();
        }
        m_count = static_cast<u32>(m_count + n);
    }
    delete[] incoming;
    return at;
}

// Hands the item to the caller without releasing or deleting it, so a reference taken by Add goes
// with it.
TListItem* TList::Remove(unsigned long i) {
    if (i >= m_count) return nullptr;
    TListItem* item = m_items[i];
    for (unsigned long k = i; k + 1 < m_count; ++k) m_items[k] = m_items[k + 1];
    m_items[--m_count] = nullptr;
    // Reallocates only when the count crosses a step: going from 9 items to 8 cuts 16 slots to 8.
    Capacity(m_count);
    return item;
}

void TList::Delete(unsigned long i) {
    TListItem* item = Remove(i);
    if (item == nullptr) return;
    // Gives back the reference Add took, whether or not the list owns its items; a plain item is
    // deleted only by an owning list.
    if (IRefCounting* shared = dynamic_cast<IRefCounting*>(item)) {
        shared->Release();
    } else if (m_owner) {
        delete item;
    }
}

void TList::Swap(unsigned long i, unsigned long j) {
    if (i >= m_count || j >= m_count) return;
    TListItem* t = m_items[i];
    m_items[i] = m_items[j];
    m_items[j] = t;
}
