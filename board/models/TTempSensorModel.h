#pragma once
#include <cstdint>

#include "TI2cChipModel.h"

// The enclosure temperature sensor: a read returns the temperature in whole
// degrees (two's complement) followed by a fraction byte.
class TTempSensorModel : public TI2cChipModel {
public:
    void SetTemperature(int8_t celsius);

protected:
    bool OnWrite(const uint8_t*, size_t n) override { return n > 0; }
    bool OnRead(uint8_t* data, size_t n) override;
    void OnReset() override { m_celsius = 25; }
    void Apply(const std::string& key, const std::string& value) override;

private:
    int8_t m_celsius = 25;
};
