#pragma once
#include "Types.h"

// What the calendar needs from later layers: the user time offset of the
// general settings, the SRAM copy of that offset (block 22) and the event
// log. The owners wire their operations at start-up; until then an
// in-memory stand-in answers (offset and SRAM copy start at the default
// zone's -25200 s; events are dropped, as before the event log starts).
class TTimeDateLinks {
public:
    typedef s32 (*GetOffsetFn)();
    typedef bool (*PutOffsetFn)(s32 secs);
    // Bytes at the start of an SRAM block.
    typedef bool (*SramReadFn)(u32 block, u8* data, u32 length);
    typedef bool (*SramWriteFn)(u32 block, const u8* data, u32 length);
    typedef void (*AddEventFn)(u32 id, char lock);

    static constexpr s32 kDefaultOffsetSecs = -25200;

    // A null operation restores the stand-in.
    static void WireSettings(GetOffsetFn get, PutOffsetFn put);
    static void WireSram(SramReadFn read, SramWriteFn write);
    static void WireEventLog(AddEventFn add);
    // Stand-ins back, with their default contents (tests).
    static void Reset();

    static s32 GetTimeOffsetSecs();
    static bool PutTimeOffsetSecs(s32 secs);
    static bool ReadSram(u32 block, u8* data, u32 length);
    static bool WriteSram(u32 block, const u8* data, u32 length);
    static void AddEvent(u32 id, char lock);
};
