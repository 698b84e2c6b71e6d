/*
 * Maps record numbers to places in the flow totals block of the SRAM and copies records in and
 * out. Read, Write and both resets go through Access, which adds the block's start address and
 * raises an assertion when the SRAM call fails. The resets clear whole groups with one write each
 * instead of going record by record.
 */
#include "TFlowTotNvRam.h"

#include <cstring>
#include <initializer_list>

#include "QAssert.h"

namespace {
constexpr const char* kModule = "'TFlowTotNvRam'";
constexpr u32 kGroupBytes = 28;  // seven records
}  // namespace

// Each offset is four times the record number; the last, 49, starts at 196 and ends at 200, so
// offsets fit in a u8.
const TFlowTotNvRam::FlowTotItemT TFlowTotNvRam::m_memObjs[FLOW_TOT_ITEM_COUNT] = {
    {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}, {40, 4}, {44,
    4}, {48, 4}, {52, 4}, {56, 4}, {60, 4}, {64, 4}, {68, 4}, {72, 4}, {76, 4}, {80, 4}, {84, 4}, {88,
    4}, {92, 4}, {96, 4}, {100, 4}, {104, 4}, {108, 4}, {112, 4}, {116, 4}, {120, 4}, {124, 4}, {128,
    4}, {132, 4}, {136, 4}, {140, 4}, {144, 4}, {148, 4}, {152, 4}, {156, 4}, {160, 4}, {164, 4}, {168,
    4}, {172, 4}, {176, 4}, {180, 4}, {184, 4}, {188, 4}, {192, 4}, {196, 4}};

bool TFlowTotNvRam::Access(bool write, u8* buffer, u32 offset, u32 length) {
    const u32 base = sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_FLOW_TOTALS);
    const bool ok = write ? sramG.Write(base + offset, buffer, length) : sramG.Read(base + offset, buffer, length);
    if (!ok) Q_FAIL(kModule);
    return ok;
}

bool TFlowTotNvRam::Read(u8* buffer, FlowTotDataItemT item) {
    if (item >= FLOW_TOT_ITEM_COUNT || buffer == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    return Access(false, buffer, m_memObjs[item].offset, m_memObjs[item].length);
}

bool TFlowTotNvRam::Write(const u8* buffer, FlowTotDataItemT item) {
    if (item >= FLOW_TOT_ITEM_COUNT || buffer == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    // Access takes a non-const buffer because it also serves reads; with write true it just passes
    // the data on to the SRAM.
    return Access(true, const_cast<u8*>(buffer), m_memObjs[item].offset, m_memObjs[item].length);
}

bool TFlowTotNvRam::ResetAllNonResettableTotFlowValue() {
    u8 zero[kGroupBytes] = {};
    // The marker is cleared before the totals, so a reset cut short has already cleared it.
    bool ok = Access(true, zero, m_memObjs[FLOW_TOT_MARKER].offset, m_memObjs[FLOW_TOT_MARKER].length);
    // Records 1 to 21 occupy bytes 4 to 87. Access stands before ok in the condition, so the later
    // groups are still cleared after one fails.
    for (u32 offset : {4u, 32u, 60u}) ok = Access(true, zero, offset, kGroupBytes) && ok;
    return ok;
}

bool TFlowTotNvRam::ResetAllResettableTotFlowValue() {
    u8 zero[kGroupBytes] = {};
    bool ok = true;
    // Record 22 starts at 22 * 4 = 88, and the last group ends at 172 + 28 = 200. The marker is
    // left alone.
    for (u32 offset : {88u, 116u, 144u, 172u}) ok = Access(true, zero, offset, kGroupBytes) && ok;
    return ok;
}
