/*
 * Carries out SPI transfers through spidev, opening the chip select's device anew for each
 * TxfrData call. The call then sets mode, word size and speed, sends the message and closes the
 * device; the first step that fails skips the rest up to the close.
 */
#include "TSpiDriver.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cstdio>

#include "TDevFile.h"

TSpiDriver::TSpiDriver(SpiNameT bus)
    : m_bus(bus),
      m_fd(-1),
      m_isOpen(0),
      m_lock(PTHREAD_MUTEX_INITIALIZER),
      m_mode(0),
      m_bitsPerWord(8),
      m_speedHz(kDefaultSpeedHz) {}

bool TSpiDriver::OpenPort(SpiChipSelectT chipSelect) {
    char path[32];
    std::snprintf(path, sizeof(path), "/dev/spidev%d.%d", static_cast<int>(m_bus), static_cast<int>(chipSelect));
    m_fd = TDevFile::Open(path, O_RDWR);
    if (m_fd < 0) return false;
    m_isOpen = 1;
    return true;
}

void TSpiDriver::ClosePort() {
    if (m_isOpen) {
        TDevFile::Close(m_fd);
        m_fd = -1;
        m_isOpen = 0;
    }
}

bool TSpiDriver::SetClockMode(u32 mode) {
    if (mode > SPI_CLK_MODE_3) return false;
    u8 current = 0;
    if (TDevFile::Ioctl(m_fd, SPI_IOC_RD_MODE, &current) < 0) return false;
    // Only the two clock mode bits are replaced, other mode flags stay: 0x04 with mode 3 becomes
    // 0x07.
    u8 wanted = static_cast<u8>((current & ~0x03u) | mode);
    if (TDevFile::Ioctl(m_fd, SPI_IOC_WR_MODE, &wanted) < 0) return false;
    u8 back = 0;
    if (TDevFile::Ioctl(m_fd, SPI_IOC_RD_MODE, &back) < 0 || back != wanted) return false;
    m_mode = back;
    return true;
}

bool TSpiDriver::SetBitsPerWord() {
    u8 bits = 8;
    if (TDevFile::Ioctl(m_fd, SPI_IOC_WR_BITS_PER_WORD, &bits) < 0) return false;
    u8 back = 0;
    if (TDevFile::Ioctl(m_fd, SPI_IOC_RD_BITS_PER_WORD, &back) < 0 || back != bits) return false;
    m_bitsPerWord = back;
    return true;
}

bool TSpiDriver::SetClockSpeed(u32 hz) {
    u32 speed = hz;
    if (TDevFile::Ioctl(m_fd, SPI_IOC_WR_MAX_SPEED_HZ, &speed) < 0) return false;
    // The speed the driver reports becomes m_speedHz, which the next TxfrData requests again;
    // unlike the mode, a differing value is accepted.
    return TDevFile::Ioctl(m_fd, SPI_IOC_RD_MAX_SPEED_HZ, &m_speedHz) >= 0;
}

bool TSpiDriver::TxfrData(SpiChipSelectT chipSelect, SpiClkFormatT clockFormat, spi_ioc_transfer* transfers,
                          u32 count) {
    // The message request encodes at most 511 transfer records.
    if (transfers == nullptr || count == 0 || count > 511) return false;
    // One lock spans open to close, because m_fd is shared and another thread's call would
    // otherwise replace it in mid-transfer.
    if (pthread_mutex_lock(&m_lock) != 0) return false;
    bool ok = OpenPort(chipSelect);
    if (ok) {
        ok = SetClockMode(static_cast<u32>(clockFormat)) && SetBitsPerWord() && SetClockSpeed(m_speedHz) &&
             TDevFile::Ioctl(m_fd, SPI_IOC_MESSAGE(count), transfers) >= 0;
        ClosePort();
    }
    pthread_mutex_unlock(&m_lock);
    return ok;
}
