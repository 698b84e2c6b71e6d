/*
 * Sets or clears the masked bit and leaves the other bits of its byte unchanged.
 */
#include "TSetAccessor.h"

TSetAccessor& TSetAccessor::operator=(char on) {
    if (m_byte == nullptr) return *this;
    if (on) {
        *m_byte = static_cast<u8>(*m_byte | m_mask);
    } else {
        *m_byte = static_cast<u8>(*m_byte & ~m_mask);
    }
    return *this;
}
