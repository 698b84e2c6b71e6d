/*
 * Moves bytes to and from the SRAM as SPI messages of command, address and data. Init has to
 * succeed before the data calls, since Transfer relies on the chip advancing the address within a
 * chunk. Read, Write and EraseAllocatedBlock end in Transfer, which holds the mutex for the whole
 * length, so a long access is not interleaved with another through the same object.
 */
#include "TSramDriver.h"
#include "TMutexGuard.h"

#include <cstring>
#include <vector>

namespace {
constexpr u8 kCmdRead = 0x03, kCmdWrite = 0x02, kCmdReadMode = 0x05, kCmdWriteMode = 0x01;
constexpr u8 kSequentialMode = 0x40;
constexpr TSpiDriver::SpiClkFormatT kClock = TSpiDriver::SPI_CLK_MODE_0;
constexpr u32 kSpeedHz = 10000000;
}  // namespace

u8 TSramDriver::m_cmd[4] = {};
spi_ioc_transfer TSramDriver::m_spiTxfr[2] = {};

TSramDriver::TSramDriver(TSpiDriver::SpiNameT bus, TSpiDriver::SpiChipSelectT chipSelect)
    : m_lock(PTHREAD_MUTEX_INITIALIZER), m_bus(bus), m_chipSelect(chipSelect) {}

// One-byte mode register command; the caller holds the mutex.
bool TSramDriver::RegisterCommand(u8 command, u8& value) {
    // The answer is the second received byte, which comes in while value goes out, and it replaces
    // value on success.
    u8 rx[2] = {};
    m_cmd[0] = command;
    m_cmd[1] = value;
    std::memset(m_spiTxfr, 0, sizeof(m_spiTxfr));
    m_spiTxfr[0].tx_buf = reinterpret_cast<uintptr_t>(m_cmd);
    m_spiTxfr[0].rx_buf = reinterpret_cast<uintptr_t>(rx);
    m_spiTxfr[0].len = 2;
    m_spiTxfr[0].speed_hz = kSpeedHz;
    m_spiTxfr[0].bits_per_word = 8;
    if (!spiG[m_bus].TxfrData(m_chipSelect, kClock, m_spiTxfr, 1)) return false;
    value = rx[1];
    return true;
}

bool TSramDriver::Init() {
    TMutexGuard g(m_lock);
    if (!g.Ok()) return false;
    u8 mode = 0;
    if (!RegisterCommand(kCmdReadMode, mode)) return false;
    if (mode & kSequentialMode) return true;
    // A separate variable, because RegisterCommand overwrites its argument with the received byte.
    u8 wanted = kSequentialMode;
    if (!RegisterCommand(kCmdWriteMode, wanted)) return false;
    // Reading the mode back confirms that the chip took the new setting.
    mode = 0;
    return RegisterCommand(kCmdReadMode, mode) && (mode & kSequentialMode);
}

bool TSramDriver::Transfer(bool write, u32 address, u8* data, u32 length) {
    if (static_cast<u64>(address) + length >= kSize) return false;
    if (length == 0) return true;
    if (data == nullptr) return false;
    TMutexGuard g(m_lock);
    if (!g.Ok()) return false;
    for (u32 done = 0; done < length;) {
        // 2500 bytes from 0x1800 go as 1024, 1024 and 452 bytes at 0x1800, 0x1C00 and 0x2000. A
        // failing chunk ends the call with the earlier ones already transferred.
        const u32 chunk = (length - done) < kChunk ? (length - done) : kChunk;
        const u32 at = address + done;
        m_cmd[0] = write ? kCmdWrite : kCmdRead;
        m_cmd[1] = static_cast<u8>(at >> 16);
        m_cmd[2] = static_cast<u8>(at >> 8);
        m_cmd[3] = static_cast<u8>(at);
        std::memset(m_spiTxfr, 0, sizeof(m_spiTxfr));
        m_spiTxfr[0].tx_buf = reinterpret_cast<uintptr_t>(m_cmd);
        m_spiTxfr[0].len = sizeof(m_cmd);
        // The data is a second record of the same message, so chip select stays held and the bytes
        // belong to the address just sent.
        m_spiTxfr[1].len = chunk;
        if (write) {
            m_spiTxfr[1].tx_buf = reinterpret_cast<uintptr_t>(data + done);
        } else {
            m_spiTxfr[1].rx_buf = reinterpret_cast<uintptr_t>(data + done);
        }
        for (spi_ioc_transfer& t : m_spiTxfr) {
            t.speed_hz = kSpeedHz;
            t.bits_per_word = 8;
        }
        if (!spiG[m_bus].TxfrData(m_chipSelect, kClock, m_spiTxfr, 2)) return false;
        done += chunk;
    }
    return true;
}

bool TSramDriver::Read(u32 address, u8* buffer, u32 length) { return Transfer(false, address, buffer, length); }

bool TSramDriver::Write(u32 address, const u8* buffer, u32 length) {
    // Transfer only sends from the pointer when write is true, so the caller's const data is not
    // changed.
    return Transfer(true, address, const_cast<u8*>(buffer), length);
}

u32 TSramDriver::GetBlkStartAddr(SramBlksT block) const {
    return block < SRAM_BLK_COUNT ? m_memObjs[block].start : 0;
}

u32 TSramDriver::GetBlkLength(SramBlksT block) const {
    return block < SRAM_BLK_COUNT ? m_memObjs[block].length : 0;
}

bool TSramDriver::EraseAllocatedBlock(SramBlksT block, u8 value) {
    if (block >= SRAM_BLK_COUNT) return false;
    const std::vector<u8> fill(m_memObjs[block].length, value);
    return Write(m_memObjs[block].start, fill.data(), m_memObjs[block].length);
}
