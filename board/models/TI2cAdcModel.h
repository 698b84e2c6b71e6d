#pragma once
#include <cstdint>

#include "TI2cChipModel.h"

// A 16-bit delta-sigma I2C ADC: a one-byte write sets the configuration
// (bit 7 starts a single conversion); a read returns result high, result
// low and the configuration, whose bit 7 is set while no result is ready.
class TI2cAdcModel : public TI2cChipModel {
public:
    void SetCounts(int16_t counts);
    // A converter that never finishes.
    void SetNotReady(bool notReady);
    uint8_t Configuration();
    uint32_t Conversions();

protected:
    bool OnWrite(const uint8_t* data, size_t n) override;
    bool OnRead(uint8_t* data, size_t n) override;
    void OnReset() override;
    void Apply(const std::string& key, const std::string& value) override;
    std::string Describe() override;

private:
    int16_t m_counts = 0;
    bool m_notReady = false;
    uint8_t m_config = 0x0C;
    uint32_t m_conversions = 0;
};
