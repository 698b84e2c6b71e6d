#pragma once

// The untyped pointer of a single-owner holder.
class TUniPtrBase {
protected:
    explicit TUniPtrBase(void* p) : m_ptr(p) {}
    // Mutable: a copy takes the pointer from a const source.
    mutable void* m_ptr;
};
