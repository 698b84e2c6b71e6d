/*
 * Reorders register bytes between wire and host, either within each register or across the whole
 * block.
 */
#include "TMb.h"

#include <cstring>

void TMb::NetworkCopy(u8* dst, const u8* src, u16 n, TagDataOrderT order, TagDataTypeT type) {
    if (dst == nullptr || src == nullptr || n == 0) return;
    if (type == DATA_TYPE_RAW || type > 9) {
        std::memmove(dst, src, 2u * n);
        return;
    }
    // Registers keep their places and only their two bytes swap: 34 12 78 56 becomes 12 34 56 78.
    if (order == DATA_ORDER_LOW_WORD_FIRST) {
        for (u32 k = 0; k < n; ++k) {
            const u8 lo = src[2 * k], hi = src[2 * k + 1];
            dst[2 * k] = hi;
            dst[2 * k + 1] = lo;
        }
        return;
    }
    // Words k and n-1-k are read before either is written, so the copy
    // works in place.
    for (u32 k = 0; k < (n + 1u) / 2; ++k) {
        // Swapping outer words inwards reverses all 2n bytes: 1 2 3 4 becomes 4 3 2 1. With odd n
        // the middle word meets itself and just swaps its bytes.
        const u32 j = n - 1u - k;
        const u8 a0 = src[2 * k], a1 = src[2 * k + 1];
        const u8 b0 = src[2 * j], b1 = src[2 * j + 1];
        dst[2 * k] = b1;
        dst[2 * k + 1] = b0;
        dst[2 * j] = a1;
        dst[2 * j + 1] = a0;
    }
}
