#pragma once
#include "Types.h"

// The 14-byte header in front of every settings file and every log transfer
// that carries one, little-endian: u8 file number, u16 manufacturer id,
// u16 instrument id, u8 body version, u32 body length, u16 body CRC, u16 CRC
// of bytes 0 to 11. CRCs are Crc with start 0xFFFF, stored as it returns them.
class TFileHeader {
public:
    static constexpr u32 kSize = 14;
    static constexpr u16 kMfgId = 0;
    static constexpr u16 kInstId = 134;
    static constexpr u16 kCrcStart = 0xFFFF;

    static constexpr u32 kFileNumOffset = 0;
    static constexpr u32 kMfgIdOffset = 1;
    static constexpr u32 kInstIdOffset = 3;
    static constexpr u32 kBodyVerOffset = 5;
    static constexpr u32 kBodyLenOffset = 6;
    static constexpr u32 kBodyCrcOffset = 10;
    static constexpr u32 kHeaderCrcOffset = 12;

    // Fills all fields, the header CRC last.
    static void Build(u8* dst, u8 fileNum, u8 bodyVer, u32 bodyLen, u16 bodyCrc);
    // Recomputes the header CRC over bytes 0 to 11 and stores it.
    static void Seal(u8* hdr);
    static u16 BodyCrc(const u8* body, u32 length);

    // The header CRC matches its bytes 0 to 11.
    static bool IsSealed(const u8* hdr);
    // Sealed, and names this file of this instrument.
    static bool IsFor(const u8* hdr, u8 fileNum);

    static u8 FileNum(const u8* hdr);
    static u8 BodyVer(const u8* hdr);
    static u32 BodyLen(const u8* hdr);
    static u16 StoredBodyCrc(const u8* hdr);
    static u16 StoredHeaderCrc(const u8* hdr);
};
