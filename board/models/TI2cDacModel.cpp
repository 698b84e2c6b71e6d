/*
 * Decodes three-byte commands into the current output value and logs each of them, including those
 * it does not act on.
 */
#include "TI2cDacModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool TI2cDacModel::OnWrite(const uint8_t* data, size_t n) {
    if (n != 3) return false;
    m_commands.emplace_back(data, data + n);
    // The value sits in the upper 12 of the 16 bits: A0 80 00 gives 0x8000 >> 4, which is 2048.
    if (data[0] == 0xA0) m_value = static_cast<uint16_t>(((data[1] << 8) | data[2]) >> 4);
    if (data[0] == 0x35) m_value = 0;  // soft reset
    return true;
}

bool TI2cDacModel::OnRead(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) data[i] = 0;
    return true;
}

void TI2cDacModel::OnReset() {
    m_value = 0;
    m_commands.clear();
}

uint16_t TI2cDacModel::Value() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_value;
}

std::vector<std::vector<uint8_t>> TI2cDacModel::Commands() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_commands;
}

std::string TI2cDacModel::Describe() { return "value=" + std::to_string(m_value) + "\n"; }
