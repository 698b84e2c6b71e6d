#pragma once
#include "Types.h"

// The routine readings of a velocity driver between two loggings of its
// port, N values per reading, up to 360 readings; further readings of the
// period are not buffered.
template <u32 N>
class TReadingBuffer {
public:
    static constexpr u16 kCapacity = 360;

    void Add(const f32 (&values)[N]) {
        if (m_count >= kCapacity) return;
        for (u32 i = 0; i < N; ++i) m_values[i][m_count] = values[i];
        ++m_count;
    }
    // The single-precision means into out and the buffer emptied; false
    // (out untouched) when nothing was buffered.
    bool TakeMeans(f32 (&out)[N]) {
        if (m_count == 0) return false;
        for (u32 i = 0; i < N; ++i) {
            f32 sum = 0;
            for (u16 k = 0; k < m_count; ++k) sum += m_values[i][k];
            out[i] = sum / static_cast<f32>(m_count);
        }
        m_count = 0;
        return true;
    }
    void Clear() { m_count = 0; }
    u16 Count() const { return m_count; }

private:
    f32 m_values[N][kCapacity] = {};
    u16 m_count = 0;
};
