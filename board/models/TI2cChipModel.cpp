/*
 * Wraps each chip's OnRead and OnWrite in the steps common to all chips: lock, apply presets,
 * check presence, run the transfer, save the state. The hooks therefore run with m_mutex held and
 * must not lock it.
 */
#include "TI2cChipModel.h"

bool TI2cChipModel::Transfer(bool read, uint8_t* data, size_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Presets come before the presence check, so that "present=1" can bring an absent chip back.
    m_stateFile.LoadPresets([this](const std::string& key, const std::string& value) {
        if (key == "present") {
            m_present = TModelStateFile::Number(value) != 0;
        } else {
            Apply(key, value);
        }
    });
    if (!m_present) return false;
    const bool ok = read ? OnRead(data, n) : OnWrite(data, n);
    if (!read) {
        const std::string state = Describe();
        if (!state.empty()) m_stateFile.Save(state);
    }
    return ok;
}

void TI2cChipModel::SetStateName(const std::string& name) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_stateFile.SetName(name);
}

void TI2cChipModel::Reset() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_present = true;
    m_stateFile.Forget();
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
