#pragma once
#include <linux/spi/spidev.h>
#include <pthread.h>

#include "TSpiDriver.h"
#include "Types.h"

// One of the two 16-pin SPI port expanders of the main board (sensor-port
// supplies, battery charging, the internal I/O board's lines). Every pin
// operation holds the expander's mutex across its read-modify-write; the
// bus lock is taken inside it.
class TSpiPortExpander {
public:
    enum PinT {
        PIN_0 = 0, PIN_1, PIN_2, PIN_3, PIN_4, PIN_5, PIN_6, PIN_7,
        PIN_8, PIN_9, PIN_10, PIN_11, PIN_12, PIN_13, PIN_14, PIN_15, PIN_COUNT
    };
    enum RegT : u8 {
        REG_DIR_A = 0x00, REG_DIR_B = 0x01, REG_POL_A = 0x02, REG_POL_B = 0x03,
        REG_INTEN_A = 0x04, REG_INTEN_B = 0x05, REG_CONFIG = 0x0A,
        REG_PULLUP_A = 0x0C, REG_PULLUP_B = 0x0D, REG_PORT_A = 0x12, REG_PORT_B = 0x13
    };

    TSpiPortExpander(TSpiDriver::SpiChipSelectT chipSelect, u8 hardwareAddress);
    TSpiPortExpander(const TSpiPortExpander&) = delete;
    TSpiPortExpander& operator=(const TSpiPortExpander&) = delete;

    bool Init();
    bool CfgPinAsOutput(PinT pin, u8 level);
    bool Write(PinT pin, u8 level);
    bool Write(u16 value);
    bool Read(PinT pin, u8& level);
    bool IsEnabled(PinT pin) const;

    // One transfer each, no lock: callers hold it.
    bool ReadRegister(u8 reg, u8& value);
    bool WriteRegister(u8 reg, u8 value);
    u8 GetCtrlByte(bool read) const;

    static constexpr TSpiDriver::SpiClkFormatT m_spiMode = TSpiDriver::SPI_CLK_MODE_0;
    static constexpr u32 m_spiSpeed = 10000000;
    static constexpr u8 m_ctrlFixedBits = 0x40;

private:
    bool Transfer();
    bool Lock();
    void Unlock();

    pthread_mutex_t m_lock;
    TSpiDriver::SpiNameT m_bus;
    TSpiDriver::SpiChipSelectT m_chipSelect;
    u8 m_hwAddress;
    spi_ioc_transfer m_txfr[2];
    u8 m_cmd[3];
    u8 m_rx[3];
    u16 m_outputMask;
};

extern TSpiPortExpander spiPExpdr[2];
