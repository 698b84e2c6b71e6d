#pragma once
#include "TSetAccessor.h"
#include "Types.h"

// Growable bit set; bit i is bit (i mod 8) of byte i / 8. The spare high bits
// of the last byte are kept clear, so a shrink followed by a growth reads the
// dropped bits as clear.
class TSet {
public:
    static constexpr unsigned long NONE = 0xFFFFFFFFUL;

    explicit TSet(unsigned long n = 0);
    TSet(const TSet& other);
    TSet& operator=(const TSet& other);
    virtual ~TSet();

    unsigned long NBits() const { return m_nBits; }
    void Capacity(unsigned long n);
    void Clear() { Capacity(0); }
    void Fill(char on);
    // First set bit at or after pos; when none, a value not below 8 x bytes.
    unsigned long Next(unsigned long pos) const;
    // Last set bit at or before pos; NONE when none.
    unsigned long Prev(unsigned long pos) const;

    bool operator[](unsigned long i) const;
    // Grows the set to i + 1 bits first when i is past the end.
    TSetAccessor operator[](unsigned long i);

    TSet& operator&=(const TSet& other);
    TSet& operator|=(const TSet& other);
    void Spill(unsigned char* out) const;
    void TrimBits(unsigned long bytes);

private:
    static unsigned long BytesFor(unsigned long bits) { return (bits + 7) / 8; }
    unsigned long Bytes() const { return BytesFor(m_nBits); }

    u8* m_bits;
    u32 m_nBits;
};
