#pragma once
#include "Types.h"

// The median filter of a velocity sensor's level or velocity: a ring of up
// to 11 readings. While it fills, an even count gives the mean of the
// readings so far and an odd count their middle one; a full ring gives the
// middle of its sorted readings.
class TMedianRing {
public:
    static constexpr u8 kMaxLen = 11;

    // A length the program may hold: 0 (off), 3, 5, 7, 9 or 11; any other
    // byte counts as 0, so a bad program never indexes past the ring.
    static u8 ValidLength(u8 n);
    // The filtered value; the value itself when the filter is off.
    f32 Apply(f32 value, u8 length);
    void Empty() {
        m_idx = 0;
        m_fill = 0;
    }
    void Clear();
    u8 Fill() const { return m_fill; }

private:
    f32 m_buf[kMaxLen] = {};
    u16 m_idx = 0;
    u8 m_fill = 0;
};
