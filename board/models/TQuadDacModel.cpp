/*
 * Decodes three-byte SPI commands, an opcode and a 16-bit word with the high byte first, into four
 * channel values and a power flag. Shorter transfers and other opcodes change nothing.
 */
#include "TQuadDacModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void TQuadDacModel::Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>&) {
    if (tx.size() < 3) return;
    const uint16_t word = static_cast<uint16_t>((tx[1] << 8) | tx[2]);
    if (tx[0] == 0x28) {
        for (uint16_t& v : m_values) v = 0;
        m_poweredUp = false;
        // Counts resets commanded over the bus; OnReset, in contrast, sets the count back to zero.
        ++m_resets;
    } else if (tx[0] == 0x20) {
        // Low nibble: the channels; bits 4-5: power-down mode (0 = up).
        m_poweredUp = (word & 0x0F) == 0x0F && (word & 0x30) == 0;
    } else if (tx[0] >= 0x18 && tx[0] <= 0x1B) {
        // The 12-bit value sits in the upper bits of the word: 0x18 0xFF 0xF0 sets channel 0 to
        // 0xFFF.
        m_values[tx[0] - 0x18] = static_cast<uint16_t>(word >> 4);
    }
}

void TQuadDacModel::OnReset() {
    for (uint16_t& v : m_values) v = 0;
    m_poweredUp = false;
    m_resets = 0;
}

uint16_t TQuadDacModel::Value(unsigned channel) {
    std::lock_guard<std::mutex> g(m_mutex);
    return channel < 4 ? m_values[channel] : 0;
}

bool TQuadDacModel::PoweredUp() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_poweredUp;
}

uint32_t TQuadDacModel::Resets() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_resets;
}

std::string TQuadDacModel::Describe() {
    char text[96];
    std::snprintf(text, sizeof(text), "powered=%d\nvalue0=%u\nvalue1=%u\nvalue2=%u\nvalue3=%u\n", m_poweredUp ? 1 : 0,
                  m_values[0], m_values[1], m_values[2], m_values[3]);
    return text;
}
