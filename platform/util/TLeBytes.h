/*
 * Reads and writes little-endian numbers one byte at a time, so the result depends neither on the
 * processor's byte order nor on alignment. The wider and the signed or floating-point forms are
 * built on the unsigned 16-bit and 32-bit ones.
 */
#pragma once
#include <cstring>

#include "Types.h"

// Little-endian fields at byte offsets of a stored or transferred layout.
// Unaligned by design: layouts are read field by field, never overlaid.
class TLeBytes {
public:
    static u16 GetU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
    static u32 GetU32(const u8* p) {
        // Each byte is widened to u32 before the shift; as a plain int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
               (static_cast<u32>(p[3]) << 24);
    }
    static u64 GetU64(const u8* p) { return static_cast<u64>(GetU32(p)) | (static_cast<u64>(GetU32(p + 4)) << 32); }
    static s32 GetS32(const u8* p) { return static_cast<s32>(GetU32(p)); }
    static f32 GetF32(const u8* p) {
        const u32 v = GetU32(p);
        f32 f;
        // Copies the bit pattern; a cast would convert the numeric value instead.
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    static f64 GetF64(const u8* p) {
        const u64 v = GetU64(p);
        f64 f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }

    static void PutU16(u8* p, u16 v) {
        p[0] = static_cast<u8>(v);
        p[1] = static_cast<u8>(v >> 8);
    }
    static void PutU32(u8* p, u32 v) {
        // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
    }
    static void PutU64(u8* p, u64 v) {
        PutU32(p, static_cast<u32>(v));
        PutU32(p + 4, static_cast<u32>(v >> 32));
    }
    static void PutS32(u8* p, s32 v) { PutU32(p, static_cast<u32>(v)); }
    static void PutF32(u8* p, f32 f) {
        u32 v;
        std::memcpy(&v, &f, sizeof v);
        PutU32(p, v);
    }
    static void PutF64(u8* p, f64 f) {
        u64 v;
        std::memcpy(&v, &f, sizeof v);
        PutU64(p, v);
    }
};
