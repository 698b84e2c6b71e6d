#pragma once
#include "TUniPtrBase.h"

// Single owner of one T. A copy (construction or assignment) takes the
// pointer and leaves the source null, so holders can live in a vector.
template <class T>
class TUniPtr : public TUniPtrBase {
public:
    explicit TUniPtr(void* p = nullptr) : TUniPtrBase(p) {}
    TUniPtr(const TUniPtr& other) : TUniPtrBase(other.m_ptr) { other.m_ptr = nullptr; }
    TUniPtr& operator=(const TUniPtr& other) {
        if (this != &other) {
            delete static_cast<T*>(m_ptr);
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
        }
        return *this;
    }
    ~TUniPtr() { delete static_cast<T*>(m_ptr); }

    T* operator->() const { return static_cast<T*>(m_ptr); }
    T* Release() {
        T* p = static_cast<T*>(m_ptr);
        m_ptr = nullptr;
        return p;
    }
    bool Valid() const { return m_ptr != nullptr; }
};
