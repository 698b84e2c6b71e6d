#pragma once
#include <linux/spi/spidev.h>
#include <pthread.h>

#include "Types.h"

// One SPI bus. Each transfer opens the chip's spidev node, sets clock mode,
// word size and speed (each read back), sends the transfer records as one
// message with chip select held, and closes the node again, all under the
// bus mutex.
class TSpiDriver {
public:
    enum SpiNameT { SPI_BUS_0 = 0, SPI_BUS_1 = 1, SPI_BUS_COUNT = 2 };
    enum SpiChipSelectT { SPI_CS_0 = 0, SPI_CS_1 = 1, SPI_CS_2 = 2, SPI_CS_3 = 3 };
    enum SpiClkFormatT { SPI_CLK_MODE_0 = 0, SPI_CLK_MODE_1 = 1, SPI_CLK_MODE_2 = 2, SPI_CLK_MODE_3 = 3 };

    explicit TSpiDriver(SpiNameT bus);
    TSpiDriver(const TSpiDriver&) = delete;
    TSpiDriver& operator=(const TSpiDriver&) = delete;

    bool TxfrData(SpiChipSelectT chipSelect, SpiClkFormatT clockFormat, spi_ioc_transfer* transfers, u32 count);

    bool OpenPort(SpiChipSelectT chipSelect);
    void ClosePort();
    bool SetClockMode(u32 mode);
    bool SetBitsPerWord();
    bool SetClockSpeed(u32 hz);

    SpiNameT Bus() const { return m_bus; }

    static constexpr u32 kDefaultSpeedHz = 10000000;

private:
    SpiNameT m_bus;
    int m_fd;
    u8 m_isOpen;
    pthread_mutex_t m_lock;
    u8 m_mode;
    u8 m_bitsPerWord;
    u32 m_speedHz;
};

extern TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT];
