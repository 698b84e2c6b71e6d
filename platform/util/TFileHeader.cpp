/*
 * Writes, seals and checks the header through byte offsets, so the caller's buffer needs no
 * alignment. Build fills the fields and then seals them; a reader calls IsFor before it relies on
 * the field getters, which check nothing.
 */
#include "TFileHeader.h"

#include "Crc.h"
#include "TLeBytes.h"

void TFileHeader::Build(u8* dst, u8 fileNum, u8 bodyVer, u32 bodyLen, u16 bodyCrc) {
    dst[kFileNumOffset] = fileNum;
    TLeBytes::PutU16(dst + kMfgIdOffset, kMfgId);
    TLeBytes::PutU16(dst + kInstIdOffset, kInstId);
    dst[kBodyVerOffset] = bodyVer;
    TLeBytes::PutU32(dst + kBodyLenOffset, bodyLen);
    TLeBytes::PutU16(dst + kBodyCrcOffset, bodyCrc);
    Seal(dst);
}

// The CRC covers the bytes in front of its own field, so a field changed later needs another Seal.
void TFileHeader::Seal(u8* hdr) { TLeBytes::PutU16(hdr + kHeaderCrcOffset, Crc(kCrcStart, hdr, kHeaderCrcOffset)); }

u16 TFileHeader::BodyCrc(const u8* body, u32 length) { return Crc(kCrcStart, body, length); }

bool TFileHeader::IsSealed(const u8* hdr) { return StoredHeaderCrc(hdr) == Crc(kCrcStart, hdr, kHeaderCrcOffset); }

// Looks at the header alone: the body is checked by comparing BodyCrc over its bytes with
// StoredBodyCrc.
bool TFileHeader::IsFor(const u8* hdr, u8 fileNum) {
    return IsSealed(hdr) && FileNum(hdr) == fileNum && TLeBytes::GetU16(hdr + kMfgIdOffset) == kMfgId &&
           TLeBytes::GetU16(hdr + kInstIdOffset) == kInstId;
}

u8 TFileHeader::FileNum(const u8* hdr) { return hdr[kFileNumOffset]; }

u8 TFileHeader::BodyVer(const u8* hdr) { return hdr[kBodyVerOffset]; }

u32 TFileHeader::BodyLen(const u8* hdr) { return TLeBytes::GetU32(hdr + kBodyLenOffset); }

u16 TFileHeader::StoredBodyCrc(const u8* hdr) { return TLeBytes::GetU16(hdr + kBodyCrcOffset); }

u16 TFileHeader::StoredHeaderCrc(const u8* hdr) { return TLeBytes::GetU16(hdr + kHeaderCrcOffset); }
