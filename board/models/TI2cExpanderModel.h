#pragma once
#include <cstdint>
#include <vector>

#include "TI2cChipModel.h"

// A 16-pin I2C port expander with 16-bit registers (low byte at the
// register, high byte at the next; the pointer advances per byte). Input
// pins read the levels a test applies; a fault can make the next writes
// store a wrong value, so that a verifying read-back differs.
class TI2cExpanderModel : public TI2cChipModel {
public:
    static constexpr uint8_t kRegisters = 0x50;

    uint16_t Register16(uint8_t reg);
    void SetInputs(uint16_t levels);
    // Input pins pulled high on the board whatever the preset levels say.
    void SetPullUps(uint16_t mask);
    void CorruptNextWrites(unsigned count);
    bool PinLevel(unsigned pin);
    // Every write transfer since the last reset, as sent.
    std::vector<std::vector<uint8_t>> Writes();

protected:
    bool OnWrite(const uint8_t* data, size_t n) override;
    bool OnRead(uint8_t* data, size_t n) override;
    void OnReset() override;
    void Apply(const std::string& key, const std::string& value) override;
    std::string Describe() override;

private:
    uint8_t ReadByte(uint8_t reg) const;

    uint8_t m_regs[kRegisters] = {};
    uint8_t m_pointer = 0;
    uint16_t m_inputs = 0;
    uint16_t m_pullUps = 0;
    unsigned m_corrupt = 0;
    std::vector<std::vector<uint8_t>> m_writes;
};
