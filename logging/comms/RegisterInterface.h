#pragma once
#include "TFileInterface.h"
#include "Types.h"

// The register blocks 0 to 232 of the Modbus slave: live measurements, the
// setup of the logged channels, internal I/O, system alarms, data-log
// counters and flow totals. Read-only: writes to whole blocks are accepted
// and discarded.
enum TagDataTypeT : u8 { TAG_FLOAT = 0, TAG_UNSIGNED = 1 };

// A getter writes its value in host order to out (u16 for one register, u32
// or the bits of an f32 for two) and returns 0 or an exception code.
using RegGetFn = u8 (*)(u8* out, SlavePortT port);
using RegSetFn = u8 (*)(const u8* in, SlavePortT port);

struct RegBlockStruct {
    u16 first;  // 65535 ends the table
    TagDataTypeT type;
    u16 count;  // 1 or 2 registers
    RegGetFn get;
    RegSetFn set;
};

constexpr u16 kRegTableEnd = 65535;
constexpr u32 kRegBlocks = 138;

// Ascending first registers, then the end record.
extern const RegBlockStruct RegTblG[kRegBlocks + 1];

u8 rgReadOnlySet(const u8* in, SlavePortT port);

// Index of the block that starts at reg, searching forward from block from;
// kRegTableEnd when the end record comes first.
u16 ScanTable(u16 reg, u16 from);
