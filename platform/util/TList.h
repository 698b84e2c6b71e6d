#pragma once
#include "TListItem.h"
#include "Types.h"

// Array list of item pointers that, by default, owns (deletes) its items.
// The slot array grows and shrinks in steps of 8. A copy is deliberately an
// empty list that does not own, so copying a holder never duplicates or
// double-deletes items.
class TList {
public:
    static constexpr unsigned long AT_END = 65535;

    TList();
    TList(const TList& other);
    TList& operator=(const TList& other);
    ~TList();

    void Clear();
    unsigned long Count() const { return m_count; }
    char IsOwner() const { return static_cast<char>(m_owner); }
    void IsOwner(char owner) { m_owner = owner ? 1 : 0; }

    TListItem* Get(unsigned long i) const;
    // Inserts at min(index, Count()); returns the index used.
    unsigned long Add(TListItem* item, unsigned long index = AT_END);
    // Inserts the other list's items (the same pointers); refused with
    // AT_END when both lists own their items.
    unsigned long Add(const TList& other, unsigned long index = AT_END);
    TListItem* Remove(unsigned long i);
    void Delete(unsigned long i);
    void Swap(unsigned long i, unsigned long j);
    void Capacity(unsigned long n);
    unsigned long Capacity() const { return m_capacity; }

private:
    void Leave(TListItem* item) const;

    u32 m_capacity;
    u32 m_count;
    TListItem** m_items;
    u8 m_owner;
};
