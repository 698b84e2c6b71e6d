/*
 * Smooths readings with a running median. Apply puts each value into the ring and sorts a copy, so
 * the ring keeps its order of arrival and the oldest reading is overwritten next.
 */
#include "TMedianRing.h"

#include <algorithm>

u8 TMedianRing::ValidLength(u8 n) {
    switch (n) {
        case 3: case 5: case 7: case 9: case 11: return n;
        default: return 0;
    }
}

void TMedianRing::Clear() {
    std::fill(m_buf, m_buf + kMaxLen, 0.0f);
    Empty();
}

f32 TMedianRing::Apply(f32 value, u8 length) {
    const u8 n = ValidLength(length);
    if (n == 0) return value;
    if (m_idx >= n) m_idx = 0;  // the length changed since the last reading
    // Going from 11 to 5 cuts m_fill to 5 at most, so slots 0 to 4 count as the full ring.
    if (m_fill > n) m_fill = n;
    m_buf[m_idx] = value;
    m_idx = static_cast<u16>((m_idx + 1) % n);
    if (m_fill < n) ++m_fill;
    f32 sorted[kMaxLen];
    std::copy(m_buf, m_buf + m_fill, sorted);
    if (m_fill < n && m_fill % 2 == 0) {
        f32 sum = 0;
        for (u8 i = 0; i < m_fill; ++i) sum += sorted[i];
        return sum / static_cast<f32>(m_fill);
    }
    for (u8 i = 1; i < m_fill; ++i) {  // at most 11 values
        const f32 v = sorted[i];
        u8 j = i;
        for (; j > 0 && sorted[j - 1] > v; --j) sorted[j] = sorted[j - 1];
        sorted[j] = v;
    }
    return sorted[m_fill / 2];
}
