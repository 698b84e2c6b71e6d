/*
 * Emulates a port expander through its register file. Exchange decodes a frame, ReadReg and
 * WriteReg apply the side effects of the registers, and m_inputs holds the levels applied from
 * outside. A pin's level comes from the output latch or from m_inputs according to its direction
 * bit, a choice that ReadReg, PinLevel and Describe all have to make alike. The expander with
 * address kPortPowerExpander also publishes the sensor supply to a file.
 */
#include "TSpiExpanderModel.h"

#include <fstream>

#include "TBoard.h"
#include "TChipModels.h"
#include "TQuadDacModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The A and B registers of a pair are neighbours, so adding port 0 or 1 to the A register selects
// the port.
constexpr uint8_t kIoDirA = 0x00, kIoDirB = 0x01, kIpolA = 0x02, kIoconA = 0x0A, kIoconB = 0x0B;
constexpr uint8_t kGpioA = 0x12, kGpioB = 0x13, kOlatA = 0x14, kOlatB = 0x15;
constexpr uint8_t kHaen = 0x08;
}  // namespace

void TSpiExpanderModel::OnReset() {
    for (uint8_t& r : m_regs) r = 0;
    // A direction bit of 1 means input, so all 16 pins start as inputs.
    m_regs[kIoDirA] = 0xFF;
    m_regs[kIoDirB] = 0xFF;
    m_inputs[0] = m_inputs[1] = 0;
}

// A port read is put together bit by bit, and polarity inverts input bits only. With direction
// 0x0F, latch 0xA5, inputs 0x3C and no inversion it gives 0xA0 | 0x0C = 0xAC.
uint8_t TSpiExpanderModel::ReadReg(uint8_t reg) const {
    if (reg == kGpioA || reg == kGpioB) {
        const int port = reg - kGpioA;
        const uint8_t dir = m_regs[kIoDirA + port];
        const uint8_t in = static_cast<uint8_t>(m_inputs[port] ^ m_regs[kIpolA + port]);
        return static_cast<uint8_t>((m_regs[kOlatA + port] & ~dir) | (in & dir));
    }
    return reg < kRegisters ? m_regs[reg] : 0;
}

void TSpiExpanderModel::WriteReg(uint8_t reg, uint8_t value) {
    if (reg >= kRegisters) return;
    // A port write goes to the latch for input pins too, and shows on such a pin once it becomes
    // an output.
    if (reg == kGpioA || reg == kGpioB) {
        m_regs[kOlatA + (reg - kGpioA)] = value;
        return;
    }
    // One configuration register answers at two addresses. Both copies stay equal, so Exchange can
    // test the A copy alone.
    if (reg == kIoconA || reg == kIoconB) {
        m_regs[kIoconA] = m_regs[kIoconB] = value;
        return;
    }
    m_regs[reg] = value;
}

void TSpiExpanderModel::Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) {
    if (tx.size() < 3 || (tx[0] & 0xF0) != 0x40) return;
    // 0x46 is a write to address 3 and 0x47 a read from it.
    const uint8_t address = (tx[0] >> 1) & 0x07;
    // Until the address pins are enabled the chip takes a frame for any address, which lets the
    // enabling write itself get through.
    if ((m_regs[kIoconA] & kHaen) && address != m_address) return;
    if (tx[0] & 0x01) {
        rx[2] = ReadReg(tx[1]);
    } else {
        WriteReg(tx[1], tx[2]);
        // Runs after a write to any register, as the DAC value in the text may have changed as
        // well; equal text is not written again.
        if (m_address == kPortPowerExpander) PublishSensorPower();
    }
}

// The sensor ports' supply (pins 0-3 of port A, low = on) for the
// simulators outside the program, rewritten on each change.
void TSpiExpanderModel::PublishSensorPower() {
    std::string text;
    // A latch of 0x0E turns port 0 on and gives ports 1 to 3 the lines "1 off 0", "2 off 0" and "3
    // off 0".
    for (unsigned p = 0; p < 4; ++p) {
        const bool on = ((m_regs[kOlatA] >> p) & 1u) == 0;
        text += std::to_string(p) + (on ? " on " : " off ") +
                std::to_string(on ? TChipModels::QuadDac().Value(p) : 0) + "\n";
    }
    if (text == m_lastPower) return;
    m_lastPower = text;
    // Replaced whole, so a reader never sees it half written.
    const std::string path = TBoard::StatePath("sensor_power");
    std::ofstream(path + ".tmp") << text;
    std::rename((path + ".tmp").c_str(), path.c_str());
}

// Gives the stored byte, not the pins: port writes land in the latch, so the levels have to come
// from PinLevel.
uint8_t TSpiExpanderModel::Register(uint8_t reg) {
    std::lock_guard<std::mutex> g(m_mutex);
    return reg < kRegisters ? m_regs[reg] : 0;
}

bool TSpiExpanderModel::IsOutput(unsigned pin) {
    std::lock_guard<std::mutex> g(m_mutex);
    return pin < 16 && !(m_regs[kIoDirA + pin / 8] & (1u << (pin % 8)));
}

bool TSpiExpanderModel::PinLevel(unsigned pin) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (pin >= 16) return false;
    const int port = static_cast<int>(pin / 8);
    const uint8_t bit = static_cast<uint8_t>(1u << (pin % 8));
    const bool output = !(m_regs[kIoDirA + port] & bit);
    // This is the level on the wire, without the polarity inversion a register read applies.
    return ((output ? m_regs[kOlatA + port] : m_inputs[port]) & bit) != 0;
}

void TSpiExpanderModel::SetInputLevel(unsigned pin, bool high) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (pin >= 16) return;
    const uint8_t bit = static_cast<uint8_t>(1u << (pin % 8));
    if (high) {
        m_inputs[pin / 8] |= bit;
    } else {
        m_inputs[pin / 8] &= static_cast<uint8_t>(~bit);
    }
}

void TSpiExpanderModel::Apply(const std::string& key, const std::string& value) {
    if (key == "inputs") {
        // The low byte is port A and the next one port B: 0x0102 raises pins 1 and 8.
        const unsigned long v = TModelStateFile::Number(value);
        m_inputs[0] = static_cast<uint8_t>(v & 0xFF);
        m_inputs[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
}

// Repeats the rule of PinLevel instead of calling it, because Message already holds the mutex that
// PinLevel locks.
std::string TSpiExpanderModel::Describe() {
    unsigned outputs = 0, levels = 0;
    for (unsigned pin = 0; pin < 16; ++pin) {
        const int port = static_cast<int>(pin / 8);
        const uint8_t bit = static_cast<uint8_t>(1u << (pin % 8));
        const bool output = !(m_regs[kIoDirA + port] & bit);
        if (output) outputs |= 1u << pin;
        if ((output ? m_regs[kOlatA + port] : m_inputs[port]) & bit) levels |= 1u << pin;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "outputs=0x%04X\nlevels=0x%04X\n", outputs, levels);
    return text;
}
