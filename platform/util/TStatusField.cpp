/*
 * Keeps one process-wide atomic word of flags, with the power supply mode packed into bits 1 to 3.
 */
#include "TStatusField.h"
#include "QAssert.h"

std::atomic<u16> TStatusField::m_statusField{0};

namespace {
const char* const kModule = "'TStatusField'";
constexpr u16 kPwrModeMask = 0x000E;  // bits 1-3
constexpr u8 kMaxPwrMode = 5;
}

u16 TStatusField::ReadStatusField() { return m_statusField.load(); }

void TStatusField::SetStatusFieldBit(StatusFieldBitT flag) { m_statusField.fetch_or(flag); }

void TStatusField::ClearStatusFieldBit(u16 bits) { m_statusField.fetch_and(static_cast<u16>(~bits)); }

void TStatusField::SetPwrSupplyStatus(u8 mode) {
    // Mode 5 becomes 10 (0x000A). A mode above 5 is stored as 0 before the assertion below is
    // raised.
    const u16 modeBits = static_cast<u16>((mode <= kMaxPwrMode ? mode : 0) * 2);
    u16 old = m_statusField.load();
    // A failed exchange reloads old, so each retry merges the mode into the latest flags.
    while (!m_statusField.compare_exchange_weak(old, static_cast<u16>((old & ~kPwrModeMask) | modeBits))) {
    }
    if (mode > kMaxPwrMode) {
        Q_FAIL(kModule);
    }
}

u8 TStatusField::ReadPwrSupplyStatus() {
    const u8 mode = static_cast<u8>((m_statusField.load() & kPwrModeMask) >> 1);
    if (mode > kMaxPwrMode) {
        Q_FAIL(kModule);
    }
    return mode;
}
