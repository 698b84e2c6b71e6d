/*
 * Answers reads from a result that tests or presets supply; no conversion is timed or computed. A
 * write only stores the configuration and counts the conversions started.
 */
#include "TI2cAdcModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool TI2cAdcModel::OnWrite(const uint8_t* data, size_t n) {
    if (n != 1) return false;
    m_config = static_cast<uint8_t>(data[0] & 0x7F);
    // A start is counted only with bit 4 set as well: 0x9C stores 0x1C and counts one, 0x8C stores
    // 0x0C and counts none.
    if ((data[0] & 0x80) && (data[0] & 0x10)) ++m_conversions;
    return true;
}

bool TI2cAdcModel::OnRead(uint8_t* data, size_t n) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(static_cast<uint16_t>(m_counts) >> 8),
                              static_cast<uint8_t>(m_counts & 0xFF),
                              static_cast<uint8_t>(m_config | (m_notReady ? 0x80 : 0))};
    // A read longer than three bytes repeats the configuration byte, so a driver can poll bit 7
    // within one transfer.
    for (size_t i = 0; i < n; ++i) data[i] = i < 3 ? bytes[i] : bytes[2];
    return true;
}

void TI2cAdcModel::OnReset() {
    m_counts = 0;
    m_notReady = false;
    m_config = 0x0C;
    m_conversions = 0;
}

void TI2cAdcModel::SetCounts(int16_t counts) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_counts = counts;
}

void TI2cAdcModel::SetNotReady(bool notReady) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_notReady = notReady;
}

uint8_t TI2cAdcModel::Configuration() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_config;
}

uint32_t TI2cAdcModel::Conversions() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_conversions;
}

// Transfer already holds m_mutex here, so the fields are set directly; calling SetCounts would
// lock it twice.
void TI2cAdcModel::Apply(const std::string& key, const std::string& value) {
    if (key == "counts") m_counts = static_cast<int16_t>(std::strtol(value.c_str(), nullptr, 0));
    if (key == "not_ready") m_notReady = TModelStateFile::Number(value) != 0;
}

std::string TI2cAdcModel::Describe() {
    char text[32];
    std::snprintf(text, sizeof(text), "config=0x%02X\n", m_config);
    return text;
}
