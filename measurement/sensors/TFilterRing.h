#pragma once
#include <algorithm>
#include <type_traits>

#include "Types.h"

// The averaging and median filters of the sensor drivers: a ring of up to
// 11 values of type T with its write index and fill count. The size n of
// a filter comes from the program; sizes other than 0, 3, 5, 7, 9 and 11
// are taken as 0 (filter off), so a bad program byte never indexes past
// the ring.
template <class T>
class TFilterRing {
public:
    static constexpr u8 kCapacity = 11;
    // Integers are summed without wrap-around; floats in their own width.
    using SumT = typename std::conditional<std::is_floating_point<T>::value, T, u32>::type;

    static u8 BoundedSize(u8 n) { return n == 0 || n == 3 || n == 5 || n == 7 || n == 9 || n == 11 ? n : 0; }

    void Clear() {
        std::fill(m_buf, m_buf + kCapacity, T());
        Empty();
    }
    // Restarts the filter: the next values fill it again from the first slot.
    void Empty() {
        m_idx = 0;
        m_fill = 0;
    }
    // v as the filter of size n passes it: n 0 gives v; a ring not yet full
    // gives the mean of its entries for an even fill and the middle of the
    // sorted entries for an odd one; a full ring the middle of all n.
    T Median(T v, u8 n) {
        n = BoundedSize(n);
        if (n == 0) return v;
        Put(v, n);
        if (m_fill < n && m_fill % 2 == 0) return Mean();
        T sorted[kCapacity];
        SortCopy(m_buf, sorted, m_fill);
        return sorted[m_fill / 2];
    }
    // v through the averaging filter of size n: the mean of the ring once it
    // is full, v unchanged before that.
    T Average(T v, u8 n) {
        n = BoundedSize(n);
        if (n == 0) return v;
        Put(v, n);
        return m_fill < n ? v : Mean();
    }
    // Copies n values and sorts the copy ascending (a few dozen at most).
    static void SortCopy(const T* src, T* dst, u8 n) {
        for (u8 i = 0; i < n; ++i) {
            u8 j = i;
            for (; j > 0 && dst[j - 1] > src[i]; --j) dst[j] = dst[j - 1];
            dst[j] = src[i];
        }
    }
    u8 Fill() const { return m_fill; }
    u16 Index() const { return m_idx; }

private:
    void Put(T v, u8 n) {
        if (m_idx >= n) m_idx = 0;  // the size changed since the last value
        if (m_fill > n) m_fill = n;
        m_buf[m_idx] = v;
        m_idx = static_cast<u16>((m_idx + 1) % n);
        if (m_fill < n) ++m_fill;
    }
    T Mean() const {
        SumT sum = SumT();
        for (u8 i = 0; i < m_fill; ++i) sum += m_buf[i];
        return static_cast<T>(sum / static_cast<SumT>(m_fill));
    }

    T m_buf[kCapacity] = {};
    u16 m_idx = 0;
    u8 m_fill = 0;
};
