/*
 * Reads and writes small fixed-length items in SRAM, each located by a table of block, offset and
 * length. Init compares the stored marker with the expected text to tell a first start from a
 * later one. The public calls check item and length before Access, which checks neither.
 */
#include "TNvDriver.h"

#include <cstring>

#include "ProcessFlags.h"
#include "TShell.h"

const TNvDriver::NvItemT TNvDriver::m_memObjs[NV_ITEM_COUNT] = {
    {TSramDriver::SRAM_BLK_NV_ITEM_0, 0, 3},
    {TSramDriver::SRAM_BLK_NV_ITEM_1, 0, 1},
    {TSramDriver::SRAM_BLK_NV_ITEM_2, 0, 4},
};

bool TNvDriver::Access(bool write, NvDataItemT item, u8* data) {
    const NvItemT& it = m_memObjs[item];
    const u32 address = sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(it.block)) + it.offset;
    return write ? sramG.Write(address, data, it.length) : sramG.Read(address, data, it.length);
}

bool TNvDriver::Init() {
    u8 marker[3] = {};
    if (!Access(false, NV_FIRST_START_MARKER, marker)) return false;
    if (std::memcmp(marker, kFirstStartMarker, sizeof(marker)) == 0) {
        isFirstTimeG = 0;
        return true;
    }
    std::memcpy(marker, kFirstStartMarker, sizeof(marker));
    // Stored before the flag is set, so a failed write leaves isFirstTimeG untouched.
    if (!Access(true, NV_FIRST_START_MARKER, marker)) return false;
    isFirstTimeG = 1;
    TShell::Run("timedatectl set-ntp 0");
    TShell::Sync();
    return true;
}

bool TNvDriver::SetMemoryKey(NvDataItemT item, const u8* data, u32 length) {
    if (item >= NV_ITEM_COUNT || data == nullptr || length != m_memObjs[item].length) return false;
    // Four bytes hold the longest item in the table; a longer item needs both buffers enlarged.
    u8 copy[4] = {};
    std::memcpy(copy, data, length);
    if (!Access(true, item, copy)) return false;
    u8 back[4] = {};
    return Access(false, item, back) && std::memcmp(back, data, length) == 0;
}

bool TNvDriver::GetMemoryKey(NvDataItemT item, u8* data, u32 length) {
    if (item >= NV_ITEM_COUNT || data == nullptr || length != m_memObjs[item].length) return false;
    return Access(false, item, data);
}
