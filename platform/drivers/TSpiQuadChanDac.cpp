/*
 * Sets DAC outputs by sending three-byte commands on SPI bus 1. SetOutput limits and scales a
 * value, and Send wraps the bytes in one transfer record for the bus driver. Send takes no lock,
 * so its callers hold the mutex around it. Open and Close keep one bit per channel, which Init
 * consults to decide on a reset.
 */
#include "TSpiQuadChanDac.h"

#include <cstring>

#include "QAssert.h"

namespace {
constexpr const char* kModule = "'TSpiQuadChanDac'";
constexpr u32 kSpeedHz = 10000000;
}  // namespace

u8 TSpiQuadChanDac::m_isOpen = 0;

TSpiQuadChanDac::TSpiQuadChanDac()
    : m_bus(TSpiDriver::SPI_BUS_1), m_chipSelect(TSpiDriver::SPI_CS_0), m_lock(PTHREAD_MUTEX_INITIALIZER) {}

bool TSpiQuadChanDac::Send(u8 command, u8 high, u8 low) {
    u8 tx[3] = {command, high, low};
    spi_ioc_transfer t;
    std::memset(&t, 0, sizeof(t));
    t.tx_buf = reinterpret_cast<uintptr_t>(tx);
    t.len = sizeof(tx);
    t.speed_hz = kSpeedHz;
    t.bits_per_word = 8;
    return spiG[m_bus].TxfrData(m_chipSelect, TSpiDriver::SPI_CLK_MODE_2, &t, 1);
}

bool TSpiQuadChanDac::ValidChannel(ExtDacChanT channel) {
    if (channel >= DAC_CHAN_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

// With a channel marked open, Init succeeds without touching the chip.
bool TSpiQuadChanDac::Init() { return m_isOpen != 0 || SoftReset(); }

bool TSpiQuadChanDac::SoftReset() {
    if (!Lock()) return false;
    const bool ok = Send(0x28, 0x00, 0x10) && Send(0x20, 0x00, 0x0F);
    Unlock();
    if (!ok) Q_FAIL(kModule);
    return ok;
}

bool TSpiQuadChanDac::PowerDown() {
    if (!Lock()) return false;
    const bool ok = Send(0x20, 0x00, 0x2F);
    Unlock();
    return ok;
}

bool TSpiQuadChanDac::SetOutput(ExtDacChanT channel, u32 value) {
    if (!ValidChannel(channel)) return false;
    if (!Lock()) return false;
    // The 12-bit value moves to the top of a 16-bit word: 2048 becomes 0x8000, sent as 0x80 and
    // 0x00. Larger values than 4095 give 0xFFF0.
    const u32 word = (value > kMaxValue ? kMaxValue : value) * 16;
    const bool ok = Send(static_cast<u8>(0x18 + channel), static_cast<u8>(word >> 8), static_cast<u8>(word & 0xFF));
    Unlock();
    if (!ok) Q_FAIL(kModule);
    return ok;
}

bool TSpiQuadChanDac::Open(ExtDacChanT channel) {
    if (!ValidChannel(channel)) return false;
    m_isOpen = static_cast<u8>(m_isOpen | (1u << channel));
    return true;
}

bool TSpiQuadChanDac::Close(ExtDacChanT channel) {
    if (!ValidChannel(channel)) return false;
    // SetOutput takes the mutex itself, so Close must be called without it. The channel counts as
    // closed even when the zero could not be sent.
    const bool ok = SetOutput(channel, 0);
    m_isOpen = static_cast<u8>(m_isOpen & ~(1u << channel));
    return ok;
}

bool TSpiQuadChanDac::IsOpen(ExtDacChanT channel) {
    if (!ValidChannel(channel)) return false;
    return (m_isOpen & (1u << channel)) != 0;
}

bool TSpiQuadChanDac::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TSpiQuadChanDac::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}
