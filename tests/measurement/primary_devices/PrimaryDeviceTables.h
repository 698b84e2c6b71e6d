#pragma once
// Port flow tables of the level-area and head-flow devices, as the program
// stores them: 240 bytes, little-endian fields.
#include <array>

#include "TLeBytes.h"
#include "TPrimaryDevice.h"

typedef std::array<u8, 240> FlowTable;

// Level-area points: area fraction 1000 * i, multiplier fraction 30000 + 500 * i.
inline u16 AreaFraction(u32 i) { return static_cast<u16>(1000 * i); }
inline u16 MultiplierFraction(u32 i) { return static_cast<u16>(30000 + 500 * i); }

inline FlowTable LevelAreaTable() {
    FlowTable t{};
    for (u32 i = 0; i < TPrimaryDevice::PD_TABLE_LEN; ++i) {
        TLeBytes::PutU16(&t[4 * i], AreaFraction(i));
        TLeBytes::PutU16(&t[4 * i + 2], MultiplierFraction(i));
    }
    return t;
}

// Head-flow flows in gpm: i * i / 4 - 10 (negative near 0: reverse flow).
inline f32 HeadFlowValue(u32 i) { return static_cast<f32>(i * i / 4.0 - 10); }

inline FlowTable HeadFlowTable() {
    FlowTable t{};
    for (u32 i = 0; i < TPrimaryDevice::PD_TABLE_LEN; ++i) TLeBytes::PutF32(&t[4 * i], HeadFlowValue(i));
    return t;
}
