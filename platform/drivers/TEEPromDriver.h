#pragma once
#include "TI2CDriver.h"
#include "Types.h"

// The external module's 8 KiB I2C EEPROM (its calibration record).
class TEEPromDriver {
public:
    explicit TEEPromDriver(I2CNameT bus) : m_bus(bus) {}

    // Refused unless address + n is below the end of the memory.
    bool Read(u32 address, u8* buffer, u32 n);

    static constexpr u8 kDeviceAddress = 0x50;
    static constexpr u32 kSize = 8192;

private:
    I2CNameT m_bus;
};
