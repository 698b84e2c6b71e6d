#include "TI2cChipModel.h"

bool TI2cChipModel::Transfer(bool read, uint8_t* data, size_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_present) return false;
    return read ? OnRead(data, n) : OnWrite(data, n);
}

void TI2cChipModel::Reset() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_present = true;
    OnReset();
}

void TI2cChipModel::SetPresent(bool present) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_present = present;
}

bool TI2cChipModel::Present() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_present;
}
