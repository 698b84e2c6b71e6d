/*
 * Reads EEPROM bytes by writing a two-byte address, high byte first, and then reading, with
 * retries for both steps.
 */
#include "TEEPromDriver.h"

bool TEEPromDriver::Read(u32 address, u8* buffer, u32 n) {
    // Added in 64 bits, so a large address plus n cannot wrap around and pass.
    if (buffer == nullptr || static_cast<u64>(address) + n >= kSize) return false;
    const u8 pointer[2] = {static_cast<u8>(address >> 8), static_cast<u8>(address & 0xFF)};
    // A failed read sends the address again before the second try.
    for (int round = 0; round < 2; ++round) {
        const bool addressed = i2cG[m_bus].Write(kDeviceAddress, pointer, 2) ||
                               i2cG[m_bus].Write(kDeviceAddress, pointer, 2);
        if (!addressed) return false;
        if (i2cG[m_bus].Read(kDeviceAddress, buffer, n)) return true;
    }
    return false;
}
