#pragma once
#include "Types.h"

// Writable reference to one bit of a TSet. A null byte (a set that could not
// grow) reads as clear and ignores writes.
class TSetAccessor {
public:
    TSetAccessor(u8* byte, u8 mask) : m_byte(byte), m_mask(mask) {}
    operator char() const { return (m_byte != nullptr && (*m_byte & m_mask) != 0) ? 1 : 0; }
    TSetAccessor& operator=(char on);

private:
    u8* m_byte;
    u8 m_mask;
};
