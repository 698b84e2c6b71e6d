#pragma once
#include "TList.h"

// Typed face of TList for items of one type.
template <class T>
class TTemplateList : public TList {
public:
    using TList::Add;
    unsigned long Add(T* item, unsigned long index = AT_END) { return TList::Add(item, index); }
    T* operator[](unsigned long i) { return static_cast<T*>(Get(i)); }
    const T* operator[](unsigned long i) const { return static_cast<const T*>(Get(i)); }
};
