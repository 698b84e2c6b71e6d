/*
 * Stores the bits in a heap byte array whose size follows the bit count. Capacity does the
 * resizing for construction, assignment, indexed growth and the two combining operators, and
 * leaves an empty set when memory runs out. Callers therefore check the resulting size or buffer
 * before they touch bytes.
 */
#include "TSet.h"

#include <cstring>
#include <new>

TSet::TSet(unsigned long n) : m_bits(nullptr), m_nBits(0) { Capacity(n); }

TSet::TSet(const TSet& other) : m_bits(nullptr), m_nBits(0) { *this = other; }

TSet& TSet::operator=(const TSet& other) {
    if (this == &other) return *this;
    Capacity(other.m_nBits);
    // After a failed allocation the size is 0 and the buffer null, so nothing is copied.
    if (m_nBits == other.m_nBits && m_bits != nullptr) std::memcpy(m_bits, other.m_bits, Bytes());
    return *this;
}

TSet::~TSet() { delete[] m_bits; }

void TSet::Capacity(unsigned long n) {
    const unsigned long oldBytes = Bytes();
    const unsigned long newBytes = BytesFor(n);
    if (newBytes != oldBytes) {
        u8* bits = nullptr;
        if (newBytes > 0) {
            bits = new (std::nothrow) u8[newBytes]();
            if (bits == nullptr) {
                // The old bits are given up as well, so size and buffer still agree: no bits, no
                // buffer.
                delete[] m_bits;
                m_bits = nullptr;
                m_nBits = 0;
                return;
            }
            if (m_bits != nullptr) std::memcpy(bits, m_bits, oldBytes < newBytes ? oldBytes : newBytes);
        }
        delete[] m_bits;
        m_bits = bits;
    }
    m_nBits = static_cast<u32>(n);
    // Needed even when the byte count is unchanged: shrinking 12 bits to 10 keeps two bytes, and
    // this clears bits 10 to 15.
    TrimBits(newBytes);
}

void TSet::TrimBits(unsigned long bytes) {
    const unsigned long have = Bytes();
    if (bytes > have) bytes = have;
    for (unsigned long i = m_nBits; i < bytes * 8; ++i) m_bits[i / 8] = static_cast<u8>(m_bits[i / 8] & ~(1U << (i % 8)));
}

void TSet::Fill(char on) {
    if (m_bits == nullptr) return;
    std::memset(m_bits, on ? 0xFF : 0x00, Bytes());
    // Filling with ones also sets the spare bits of the last byte; they must be cleared again or
    // Next would report bits past the end.
    TrimBits(Bytes());
}

unsigned long TSet::Next(unsigned long pos) const {
    const unsigned long bytes = Bytes();
    unsigned long i = pos / 8;
    if (i >= bytes) return pos;
    // Masks off the bits below pos: for pos 10, byte 1 keeps only its bits 2 to 7. Later bytes are
    // taken whole.
    unsigned b = m_bits[i] & (0xFFU << (pos % 8));
    while ((b & 0xFFU) == 0) {
        if (++i == bytes) return bytes * 8;
        b = m_bits[i];
    }
    unsigned long bit = 0;
    while (((b >> bit) & 1U) == 0) ++bit;
    return i * 8 + bit;
}

unsigned long TSet::Prev(unsigned long pos) const {
    if (m_nBits == 0) return NONE;
    const unsigned long p = pos < m_nBits ? pos : m_nBits - 1UL;
    unsigned long i = p / 8;
    // The mirror of Next: for pos 10 the mask is 0x07, which keeps bits 8 to 10.
    unsigned b = m_bits[i] & (0xFFU >> (7 - p % 8));
    while (b == 0) {
        if (i == 0) return NONE;
        b = m_bits[--i];
    }
    unsigned long bit = 7;
    while (((b >> bit) & 1U) == 0) --bit;
    return i * 8 + bit;
}

bool TSet::operator[](unsigned long i) const { return i < m_nBits && ((m_bits[i / 8] >> (i % 8)) & 1U) != 0; }

TSetAccessor TSet::operator[](unsigned long i) {
    // The accessor points into the current buffer, so use it before anything resizes the set.
    if (i >= m_nBits) Capacity(i + 1);
    if (i >= m_nBits) return TSetAccessor(nullptr, 0);
    return TSetAccessor(&m_bits[i / 8], static_cast<u8>(1U << (i % 8)));
}

TSet& TSet::operator&=(const TSet& other) {
    if (other.m_nBits > m_nBits) Capacity(other.m_nBits);
    const unsigned long n = other.Bytes() < Bytes() ? other.Bytes() : Bytes();
    for (unsigned long i = 0; i < n; ++i) m_bits[i] = static_cast<u8>(m_bits[i] & other.m_bits[i]);
    return *this;
}

TSet& TSet::operator|=(const TSet& other) {
    if (other.m_nBits > m_nBits) Capacity(other.m_nBits);
    const unsigned long n = other.Bytes() < Bytes() ? other.Bytes() : Bytes();
    for (unsigned long i = 0; i < n; ++i) m_bits[i] = static_cast<u8>(m_bits[i] | other.m_bits[i]);
    return *this;
}

void TSet::Spill(unsigned char* out) const {
    if (out == nullptr || m_bits == nullptr) return;
    std::memcpy(out, m_bits, Bytes());
}
