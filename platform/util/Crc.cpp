#include "Crc.h"

namespace {

// Tables of the reflected polynomial 0xA001, built once at compile time:
// t[0] is the classic byte table, t[k] the same byte followed by k zero
// bytes, so eight bytes are folded in per round (the ring walks of the logs
// check megabytes at a time).
struct CrcTables {
    u16 t[8][256];
    constexpr CrcTables() : t() {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i;
            for (int b = 0; b < 8; ++b) {
                crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
            }
            t[0][i] = static_cast<u16>(crc);
        }
        for (unsigned k = 1; k < 8; ++k) {
            for (unsigned i = 0; i < 256; ++i) {
                const unsigned prev = t[k - 1][i];
                t[k][i] = static_cast<u16>((prev >> 8) ^ t[0][prev & 0xFFu]);
            }
        }
    }
};

constexpr CrcTables kTables;

constexpr u16 Swap(u16 v) { return static_cast<u16>((v << 8) | (v >> 8)); }

}  // namespace

// The table method's register pair (high, low) is the reflected remainder
// with its bytes swapped: the remainder is computed and swapped back.
u16 Crc(u16 start, const u8* data, u32 length) {
    const auto& t = kTables.t;
    u32 crc = Swap(start);
    u32 i = 0;
    for (; i + 8 <= length; i += 8) {
        const u8* d = data + i;
        crc ^= static_cast<u32>(d[0]) | (static_cast<u32>(d[1]) << 8);
        crc = t[7][crc & 0xFFu] ^ t[6][crc >> 8] ^ t[5][d[2]] ^ t[4][d[3]] ^ t[3][d[4]] ^ t[2][d[5]] ^ t[1][d[6]] ^
              t[0][d[7]];
    }
    for (; i < length; ++i) crc = (crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFFu];
    return Swap(static_cast<u16>(crc));
}
