#pragma once
#include "TI2CDriver.h"
#include "Types.h"

// A 12-bit I2C DAC of one 4-20 mA analog output.
class TExtDacDriver {
public:
    TExtDacDriver(I2CNameT bus, u8 address);

    bool Init();
    bool SoftReset();
    bool ConfigRefVol();
    bool ConfigAUXPin();
    bool SetOutput(u32 value);
    bool SendData();

    static constexpr u32 kMaxValue = 4095;

private:
    bool Send(u8 command, u8 high, u8 low);

    I2CNameT m_bus;
    u8 m_address;
    u8 m_cmd[3];
};
