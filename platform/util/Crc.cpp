#include "Crc.h"

namespace {

// Tables of the Modbus table-driven method, built once at compile time from
// the reflected polynomial 0xA001.
struct CrcTables {
    u8 hi[256];
    u8 lo[256];
    constexpr CrcTables() : hi(), lo() {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i;
            for (int b = 0; b < 8; ++b) {
                crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
            }
            // The method's high register takes the low byte of the reflected
            // remainder, its low register the high byte.
            hi[i] = static_cast<u8>(crc & 0xFFu);
            lo[i] = static_cast<u8>(crc >> 8);
        }
    }
};

constexpr CrcTables kTables;

}  // namespace

u16 Crc(u16 start, const u8* data, u32 length) {
    u8 high = static_cast<u8>(start >> 8);
    u8 low = static_cast<u8>(start & 0xFFu);
    for (u32 i = 0; i < length; ++i) {
        const u8 index = static_cast<u8>(high ^ data[i]);
        high = static_cast<u8>(low ^ kTables.hi[index]);
        low = kTables.lo[index];
    }
    return static_cast<u16>((high << 8) | low);
}
