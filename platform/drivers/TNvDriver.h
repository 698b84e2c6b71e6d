#pragma once
#include "TSramDriver.h"
#include "Types.h"

// Small single items kept in the battery-backed SRAM, among them the
// first-start marker that sets isFirstTimeG.
class TNvDriver {
public:
    enum NvDataItemT { NV_FIRST_START_MARKER = 0, NV_APP_UPDATE_FLAG = 1, NV_ITEM_2 = 2, NV_ITEM_COUNT = 3 };
    struct NvItemT {
        u32 block;
        u8 offset;
        u8 length;
    };

    bool Init();
    // Writes the item and reads it back; false for a null buffer, a length
    // other than the item's, or a read-back that differs.
    bool SetMemoryKey(NvDataItemT item, const u8* data, u32 length);
    // Reads the item; false for a null buffer, a length other than the
    // item's, or a failed read.
    bool GetMemoryKey(NvDataItemT item, u8* data, u32 length);

    static const NvItemT m_memObjs[NV_ITEM_COUNT];
    static constexpr const char* kFirstStartMarker = "ZPK";

private:
    static bool Access(bool write, NvDataItemT item, u8* data);
};

extern TNvDriver nvG;
