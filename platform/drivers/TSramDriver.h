/*
 * Offers raw access by address beside a compile-time table that places each block. A caller looks
 * up a block's start and length, adds its own offset and passes the address to Read or Write,
 * which do not check block limits. The last block ends below 0xDC00, well inside kSize.
 */
#pragma once
#include <linux/spi/spidev.h>
#include <pthread.h>

#include "TSpiDriver.h"
#include "Types.h"

// The 128 KiB battery-backed SPI SRAM: byte-addressed reads and writes in
// the chip's sequential mode, and the table of its fixed blocks.
class TSramDriver {
public:
    // The values index m_memObjs, so a new block needs a row at the same position, and inserting
    // or removing a name would move the later blocks to other addresses. The unused entries have
    // rows too, which keeps the later indices in place.
    enum SramBlksT {
        SRAM_BLK_ALARM_LOG_REC = 0,
        SRAM_BLK_ALARM_LOG_INFO,
        SRAM_BLK_ALARM_LOG_NAMES,
        SRAM_BLK_DATA_LOG_STAGE,
        SRAM_BLK_DATA_LOG_INFO,
        SRAM_BLK_EVENT_LOG_REC,
        SRAM_BLK_EVENT_LOG_INFO,
        SRAM_BLK_EVENT_LOG_NAMES,
        SRAM_BLK_FILE_LOG_INFO,
        SRAM_BLK_RAIN_HISTORY,
        SRAM_BLK_NV_ITEM_0,        // 10: first-start marker
        SRAM_BLK_SAMPLE_NUMBER,
        SRAM_BLK_SAMPLE_LOG_REC,
        SRAM_BLK_SAMPLE_LOG_INFO,
        SRAM_BLK_SAMPLE_LOG_NAMES,
        SRAM_BLK_MFG_SETTINGS,     // 15
        SRAM_BLK_UNUSED_16,
        SRAM_BLK_UNUSED_17,
        SRAM_BLK_NV_ITEM_1,        // 18
        SRAM_BLK_UNUSED_19,
        SRAM_BLK_FLOW_TOTALS,      // 20
        SRAM_BLK_NV_ITEM_2,        // 21
        SRAM_BLK_TIME_OFFSET,      // 22
        SRAM_BLK_COUNT             // 23
    };
    // Byte address and size in bytes. Start 0x0800 with length 4096 covers 0x0800 to 0x17FF.
    struct SramBlkT {
        u32 start;
        u32 length;
    };

    TSramDriver(TSpiDriver::SpiNameT bus, TSpiDriver::SpiChipSelectT chipSelect);
    TSramDriver(const TSramDriver&) = delete;
    TSramDriver& operator=(const TSramDriver&) = delete;

    bool Init();
    bool Read(u32 address, u8* buffer, u32 length);
    bool Write(u32 address, const u8* buffer, u32 length);
    // Both lookups give 0 for an index out of range. Since 0 is also the first block's start, the
    // length is what tells the two apart.
    u32 GetBlkStartAddr(SramBlksT block) const;
    u32 GetBlkLength(SramBlksT block) const;
    bool EraseAllocatedBlock(SramBlksT block, u8 value);

    static constexpr u32 kSize = 131072;
    static constexpr u32 kChunk = 1024;
    // In the header: the host board lays out a unit's blocks with it.
    static constexpr SramBlkT m_memObjs[SRAM_BLK_COUNT] = {
        {0x0000, 2048}, {0x0800, 4096}, {0x1800, 2048}, {0x2000, 4096}, {0x3400, 4096}, {0x4400, 4096},
        {0x5400, 4096}, {0x6400, 2048}, {0x6C00, 4096}, {0x7C00, 4096}, {0x8C00, 1024}, {0x9000, 1024},
        {0x9400, 2048}, {0x9C00, 4096}, {0xAC00, 1024}, {0xB000, 1024}, {0xB400, 1024}, {0xB800, 4096},
        {0xC800, 1024}, {0xCC00, 1024}, {0xD000, 1024}, {0xD400, 1024}, {0xD800, 1024}};

private:
    bool Transfer(bool write, u32 address, u8* data, u32 length);
    bool RegisterCommand(u8 command, u8& value);

    pthread_mutex_t m_lock;
    TSpiDriver::SpiNameT m_bus;
    TSpiDriver::SpiChipSelectT m_chipSelect;

    static u8 m_cmd[4];
    static spi_ioc_transfer m_spiTxfr[2];
};

extern TSramDriver sramG;
