#pragma once
#include <cstdint>
#include <vector>

#include "TI2cChipModel.h"

// A 12-bit I2C DAC of one 4-20 mA output: 3-byte commands; 0xA0 carries the
// value × 16 big-endian. Every command is kept for inspection.
class TI2cDacModel : public TI2cChipModel {
public:
    uint16_t Value();
    std::vector<std::vector<uint8_t>> Commands();

protected:
    bool OnWrite(const uint8_t* data, size_t n) override;
    bool OnRead(uint8_t* data, size_t n) override;
    void OnReset() override;
    std::string Describe() override;

private:
    uint16_t m_value = 0;
    std::vector<std::vector<uint8_t>> m_commands;
};
