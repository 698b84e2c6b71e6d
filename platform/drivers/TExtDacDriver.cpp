/*
 * Sends three-byte commands to the DAC, a command byte and then a 16-bit word, high byte first.
 * Init stops at the first step that fails.
 */
#include "TExtDacDriver.h"

TExtDacDriver::TExtDacDriver(I2CNameT bus, u8 address) : m_bus(bus), m_address(address), m_cmd() {}

bool TExtDacDriver::SendData() {
    // One retry.
    return i2cG[m_bus].Write(m_address, m_cmd, sizeof(m_cmd)) || i2cG[m_bus].Write(m_address, m_cmd, sizeof(m_cmd));
}

bool TExtDacDriver::Send(u8 command, u8 high, u8 low) {
    m_cmd[0] = command;
    m_cmd[1] = high;
    m_cmd[2] = low;
    return SendData();
}

bool TExtDacDriver::SoftReset() { return Send(0x35, 0x00, 0x00) && Send(0x40, 0x00, 0x00); }

bool TExtDacDriver::ConfigRefVol() { return Send(0x29, 0x00, 0x00); }

bool TExtDacDriver::ConfigAUXPin() { return Send(0x50, 0x00, 0x30); }

bool TExtDacDriver::Init() { return SoftReset() && ConfigRefVol() && ConfigAUXPin(); }

bool TExtDacDriver::SetOutput(u32 value) {
    // The 12-bit value fills the top of the word: 4095 becomes 65520, sent as 0xFF, 0xF0. Larger
    // values are sent as 4095.
    const u32 word = (value > kMaxValue ? kMaxValue : value) * 16;
    return Send(0xA0, static_cast<u8>(word >> 8), static_cast<u8>(word & 0xFF));
}
