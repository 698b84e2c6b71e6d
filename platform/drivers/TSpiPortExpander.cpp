/*
 * Drives sixteen pins through three-byte register transfers on SPI bus 1. Pins 0 to 7 use the A
 * registers and 8 to 15 the B registers; changing a pin reads its register, alters one bit and
 * writes it back. The pin operations hold the mutex throughout, which also protects the command
 * and receive buffers they share. Init comes first, then CfgPinAsOutput, and only then does the
 * single-pin Write accept that pin.
 */
#include "TSpiPortExpander.h"

#include <cstring>

#include "QAssert.h"

namespace {
constexpr const char* kModule = "'TSpiPortExpander'";
constexpr u8 kConfigValue = 0x28;  // address pins enabled, no sequential addressing

u8 PortRegister(u32 pin) { return pin < 8 ? TSpiPortExpander::REG_PORT_A : TSpiPortExpander::REG_PORT_B; }
u8 DirRegister(u32 pin) { return pin < 8 ? TSpiPortExpander::REG_DIR_A : TSpiPortExpander::REG_DIR_B; }
// The bit's place within its eight-bit register: pin 10 gives 10 % 8 = 2, so mask 0x04 in port B.
u8 Bit(u32 pin) { return static_cast<u8>(1u << (pin % 8)); }
}  // namespace

TSpiPortExpander::TSpiPortExpander(TSpiDriver::SpiChipSelectT chipSelect, u8 hardwareAddress)
    : m_lock(PTHREAD_MUTEX_INITIALIZER),
      m_bus(TSpiDriver::SPI_BUS_1),
      m_chipSelect(chipSelect),
      m_hwAddress(hardwareAddress),
      m_txfr(),
      m_cmd(),
      m_rx(),
      m_outputMask(0) {}

bool TSpiPortExpander::Lock() { return pthread_mutex_lock(&m_lock) == 0; }

void TSpiPortExpander::Unlock() { pthread_mutex_unlock(&m_lock); }

// The address bits sit above the read flag: address 1 gives 0x42 for a write and 0x43 for a read.
u8 TSpiPortExpander::GetCtrlByte(bool read) const {
    return static_cast<u8>(m_ctrlFixedBits | ((m_hwAddress & 0x07) << 1) | (read ? 1 : 0));
}

bool TSpiPortExpander::Transfer() {
    std::memset(m_txfr, 0, sizeof(m_txfr));
    std::memset(m_rx, 0, sizeof(m_rx));
    m_txfr[0].tx_buf = reinterpret_cast<uintptr_t>(m_cmd);
    m_txfr[0].rx_buf = reinterpret_cast<uintptr_t>(m_rx);
    m_txfr[0].len = sizeof(m_cmd);
    m_txfr[0].speed_hz = m_spiSpeed;
    m_txfr[0].bits_per_word = 8;
    return spiG[m_bus].TxfrData(m_chipSelect, m_spiMode, m_txfr, 1);
}

bool TSpiPortExpander::ReadRegister(u8 reg, u8& value) {
    m_cmd[0] = GetCtrlByte(true);
    m_cmd[1] = reg;
    m_cmd[2] = 0;
    if (!Transfer()) return false;
    // SPI receives while it sends, so the first two bytes came in during the control byte and
    // register number; the register's content arrives with the third.
    value = m_rx[2];
    return true;
}

bool TSpiPortExpander::WriteRegister(u8 reg, u8 value) {
    m_cmd[0] = GetCtrlByte(false);
    m_cmd[1] = reg;
    m_cmd[2] = value;
    return Transfer();
}

bool TSpiPortExpander::Init() {
    // The configuration step leads, so the address pins are enabled before the other registers are
    // set. 0xFF makes all pins inputs, since a cleared direction bit means output.
    static const u8 kSequence[][2] = {{REG_CONFIG, kConfigValue}, {REG_DIR_A, 0xFF},   {REG_DIR_B, 0xFF},
                                      {REG_POL_A, 0},             {REG_POL_B, 0},      {REG_INTEN_A, 0},
                                      {REG_INTEN_B, 0},           {REG_PULLUP_A, 0},   {REG_PULLUP_B, 0}};
    if (!Lock()) return false;
    bool ok = true;
    for (const auto& step : kSequence) {
        if (!WriteRegister(step[0], step[1])) {
            ok = false;
            break;
        }
    }
    Unlock();
    return ok;
}

bool TSpiPortExpander::CfgPinAsOutput(PinT pin, u8 level) {
    if (pin >= PIN_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    if (!Lock()) return false;
    u8 dir = 0, port = 0;
    bool ok = ReadRegister(DirRegister(pin), dir) &&
              WriteRegister(DirRegister(pin), static_cast<u8>(dir & ~Bit(pin))) &&
              ReadRegister(PortRegister(pin), port) &&
              WriteRegister(PortRegister(pin), static_cast<u8>(level ? (port | Bit(pin)) : (port & ~Bit(pin))));
    // Set only after all four transfers succeeded, because the single-pin Write refuses pins
    // missing from this mask.
    if (ok) m_outputMask = static_cast<u16>(m_outputMask | (1u << pin));
    Unlock();
    return ok;
}

bool TSpiPortExpander::Write(PinT pin, u8 level) {
    if (pin >= PIN_COUNT || !IsEnabled(pin)) return false;
    if (!Lock()) return false;
    u8 port = 0;
    const bool ok = ReadRegister(PortRegister(pin), port) &&
                    WriteRegister(PortRegister(pin), static_cast<u8>(level ? (port | Bit(pin)) : (port & ~Bit(pin))));
    Unlock();
    return ok;
}

// Sets both ports outright, without a read first or a look at the output mask: 0x1234 puts 0x34 in
// port A and 0x12 in port B.
bool TSpiPortExpander::Write(u16 value) {
    if (!Lock()) return false;
    const bool ok = WriteRegister(REG_PORT_A, static_cast<u8>(value & 0xFF)) &&
                    WriteRegister(REG_PORT_B, static_cast<u8>(value >> 8));
    Unlock();
    return ok;
}

bool TSpiPortExpander::Read(PinT pin, u8& level) {
    if (pin >= PIN_COUNT) return false;
    if (!Lock()) return false;
    u8 port = 0;
    const bool ok = ReadRegister(PortRegister(pin), port);
    Unlock();
    if (ok) level = (port & Bit(pin)) ? 1 : 0;
    return ok;
}

bool TSpiPortExpander::IsEnabled(PinT pin) const { return pin < PIN_COUNT && (m_outputMask & (1u << pin)) != 0; }
