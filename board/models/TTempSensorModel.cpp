/*
 * Answers a read with the temperature in the first byte and zeros after it.
 */
#include "TTempSensorModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool TTempSensorModel::OnRead(uint8_t* data, size_t n) {
    // The cast keeps the two's complement form: -5 goes out as 0xFB.
    for (size_t i = 0; i < n; ++i) data[i] = i == 0 ? static_cast<uint8_t>(m_celsius) : 0;
    return true;
}

void TTempSensorModel::SetTemperature(int8_t celsius) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_celsius = celsius;
}

void TTempSensorModel::Apply(const std::string& key, const std::string& value) {
    // Base 0 also accepts hex text.
    if (key == "celsius") m_celsius = static_cast<int8_t>(std::strtol(value.c_str(), nullptr, 0));
}
