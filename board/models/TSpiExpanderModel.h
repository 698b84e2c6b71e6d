#pragma once
#include <string>
#include <cstdint>

#include "TSpiDevModel.h"

// A 16-pin SPI port expander with two 8-bit ports (A: pins 0-7, B: pins
// 8-15). Each access is three bytes: control byte 0x40 | address << 1 |
// read, register, data. Once the configuration enables the address pins
// the chip answers only its own hardware address. Input pins read the
// levels a test or the board applies.
class TSpiExpanderModel : public TSpiDevModel {
public:
    static constexpr uint8_t kRegisters = 0x16;

    explicit TSpiExpanderModel(uint8_t hardwareAddress) : m_address(hardwareAddress) { OnReset(); }

    uint8_t Register(uint8_t reg);
    bool IsOutput(unsigned pin);
    // The level on the pin: the latch for an output, the applied level for
    // an input.
    bool PinLevel(unsigned pin);
    void SetInputLevel(unsigned pin, bool high);

protected:
    void Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) override;
    void OnReset() override;
    void Apply(const std::string& key, const std::string& value) override;
    std::string Describe() override;

private:
    uint8_t ReadReg(uint8_t reg) const;
    void WriteReg(uint8_t reg, uint8_t value);
    void PublishSensorPower();
    static constexpr uint8_t kPortPowerExpander = 3;
    std::string m_lastPower;

    const uint8_t m_address;
    uint8_t m_regs[kRegisters] = {};
    uint8_t m_inputs[2] = {};
};
