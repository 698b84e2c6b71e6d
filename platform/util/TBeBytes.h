#pragma once
#include "Types.h"

// Big-endian fields at byte offsets of a frame on the wire (the Modbus
// frames and their CRC high byte first); the stored layouts use TLeBytes.
class TBeBytes {
public:
    static u16 GetU16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
    static u32 GetU32(const u8* p) { return (static_cast<u32>(GetU16(p)) << 16) | GetU16(p + 2); }

    static void PutU16(u8* p, u16 v) {
        p[0] = static_cast<u8>(v >> 8);
        p[1] = static_cast<u8>(v);
    }
    static void PutU32(u8* p, u32 v) {
        PutU16(p, static_cast<u16>(v >> 16));
        PutU16(p + 2, static_cast<u16>(v));
    }
};
