/*
 * Models the expander as a register array in which the two input registers are computed on
 * reading, from the applied levels, the configuration and the output latches. A write sets the
 * pointer and stores any further bytes from there; a read starts at the pointer. Neither moves the
 * stored pointer afterwards, so repeated reads return the same registers.
 */
#include "TI2cExpanderModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr uint8_t kInput = 0x00, kOutput = 0x02, kConfig = 0x06;

void Set16(uint8_t* regs, uint8_t reg, uint16_t v) {
    regs[reg] = static_cast<uint8_t>(v & 0xFF);
    regs[reg + 1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

// m_pullUps is left alone, as it describes the board and not the chip. With every configuration
// bit set, all pins start as inputs.
void TI2cExpanderModel::OnReset() {
    for (uint8_t& r : m_regs) r = 0;
    Set16(m_regs, kOutput, 0xFFFF);
    Set16(m_regs, kConfig, 0xFFFF);
    Set16(m_regs, 0x40, 0xFFFF);
    Set16(m_regs, 0x42, 0xFFFF);
    Set16(m_regs, 0x48, 0xFFFF);
    Set16(m_regs, 0x4A, 0xFFFF);
    m_pointer = 0;
    m_inputs = 0;
    m_corrupt = 0;
    m_writes.clear();
}

uint8_t TI2cExpanderModel::ReadByte(uint8_t reg) const {
    if (reg == kInput || reg == kInput + 1) {
        const unsigned shift = (reg - kInput) * 8u;
        const uint8_t cfg = m_regs[kConfig + (reg - kInput)];
        const uint8_t out = m_regs[kOutput + (reg - kInput)];
        const uint8_t in = static_cast<uint8_t>((m_inputs | m_pullUps) >> shift);
        // A set configuration bit takes the outside level, a clear one the output latch. With pin
        // 11 pulled up, register 1 reads 0x08; once its configuration and latch bits are both 0,
        // that bit reads 0.
        return static_cast<uint8_t>((in & cfg) | (out & ~cfg));
    }
    return reg < kRegisters ? m_regs[reg] : 0;
}

bool TI2cExpanderModel::OnWrite(const uint8_t* data, size_t n) {
    if (n == 0) return false;
    m_writes.emplace_back(data, data + n);
    m_pointer = data[0];
    // A write that only sets the pointer does not use up a pending fault.
    const bool corrupt = n > 1 && m_corrupt > 0;
    if (corrupt) --m_corrupt;
    for (size_t i = 1; i < n; ++i) {
        const uint8_t reg = static_cast<uint8_t>(m_pointer + i - 1);
        // Bytes aimed at the input registers or past the array are dropped, yet the transfer still
        // succeeds.
        if (reg < kRegisters && reg != kInput && reg != kInput + 1) {
            // The fault flips bit 0 of the first data byte only: 06 00 00 stores 0x01 in register
            // 6 and 0x00 in register 7, while m_writes keeps the bytes as sent.
            m_regs[reg] = static_cast<uint8_t>(data[i] ^ (corrupt && i == 1 ? 0x01 : 0x00));
        }
    }
    return true;
}

bool TI2cExpanderModel::OnRead(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) data[i] = ReadByte(static_cast<uint8_t>(m_pointer + i));
    return true;
}

uint16_t TI2cExpanderModel::Register16(uint8_t reg) {
    std::lock_guard<std::mutex> g(m_mutex);
    return static_cast<uint16_t>(ReadByte(reg) | (ReadByte(static_cast<uint8_t>(reg + 1)) << 8));
}

std::vector<std::vector<uint8_t>> TI2cExpanderModel::Writes() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_writes;
}

void TI2cExpanderModel::SetPullUps(uint16_t mask) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_pullUps = mask;
}

void TI2cExpanderModel::SetInputs(uint16_t levels) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_inputs = levels;
}

void TI2cExpanderModel::CorruptNextWrites(unsigned count) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_corrupt = count;
}

// The level comes from the input registers, so an output pin reports what it drives.
bool TI2cExpanderModel::PinLevel(unsigned pin) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (pin >= 16) return false;
    const uint16_t v = static_cast<uint16_t>(ReadByte(kInput) | (ReadByte(kInput + 1) << 8));
    return (v >> pin) & 1u;
}

void TI2cExpanderModel::Apply(const std::string& key, const std::string& value) {
    if (key == "inputs") m_inputs = static_cast<uint16_t>(TModelStateFile::Number(value));
}

std::string TI2cExpanderModel::Describe() {
    char text[80];
    std::snprintf(text, sizeof(text), "config=0x%04X\noutput=0x%04X\nlevels=0x%04X\n",
                  static_cast<unsigned>(m_regs[kConfig] | (m_regs[kConfig + 1] << 8)),
                  static_cast<unsigned>(m_regs[kOutput] | (m_regs[kOutput + 1] << 8)),
                  static_cast<unsigned>(ReadByte(kInput) | (ReadByte(kInput + 1) << 8)));
    return text;
}
