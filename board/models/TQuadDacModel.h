#pragma once
#include <cstdint>

#include "TSpiDevModel.h"

// The 4-channel SPI DAC that sets the sensor-port supply levels: 3-byte
// commands (0x28 reset, 0x20 power control, 0x18 + channel write and update).
class TQuadDacModel : public TSpiDevModel {
public:
    uint16_t Value(unsigned channel);
    bool PoweredUp();
    uint32_t Resets();

protected:
    void Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) override;
    void OnReset() override;
    std::string Describe() override;

private:
    uint16_t m_values[4] = {};
    bool m_poweredUp = false;
    uint32_t m_resets = 0;
};
