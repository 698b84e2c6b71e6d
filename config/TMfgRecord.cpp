/*
 * Lays out the manufacturing record in the caller's 52-byte buffer at fixed offsets and renews
 * both CRCs once the body is filled or its model type changes.
 */
#include "TMfgRecord.h"

#include <cstring>

#include "TFileHeader.h"
#include "TFileInterface.h"
#include "TLeBytes.h"

void TMfgRecord::PutHeader(u8* header) {
    std::memset(header, 0, TFileHeader::kSize);
    header[TFileHeader::kFileNumOffset] = FILE_MFG_SETTINGS;
    TLeBytes::PutU16(header + TFileHeader::kMfgIdOffset, TFileHeader::kMfgId);
    TLeBytes::PutU16(header + TFileHeader::kInstIdOffset, TFileHeader::kInstId);
    header[TFileHeader::kBodyVerOffset] = kBodyVer;
    TLeBytes::PutU32(header + TFileHeader::kBodyLenOffset, kBodyLen);
}

void TMfgRecord::BuildDefaults(u8* rec) {
    std::memset(rec, 0, kSize);
    PutHeader(rec);
    rec[kPowerModel] = 1;
    TLeBytes::PutU16(rec + kAc8v, 216);
    TLeBytes::PutU16(rec + kAc15v, 433);
    TLeBytes::PutU16(rec + kDc8v, 216);
    TLeBytes::PutU16(rec + kDc15v, 433);
    TLeBytes::PutU16(rec + kAi4mA, 495);
    TLeBytes::PutU16(rec + kAi20mA, 2485);
    for (u32 c = 0; c < 3; ++c) {
        // The stride of 4 interleaves the pairs: output 0 at 39 and 41, output 1 at 43 and 45,
        // output 2 at 47 and 49.
        TLeBytes::PutU16(rec + kAo4mA + 4 * c, 735);
        TLeBytes::PutU16(rec + kAo20mA + 4 * c, 3355);
    }
    rec[kLastByte] = 90;
    Seal(rec);
}

void TMfgRecord::PutModelType(u8* rec, u8 type) {
    rec[kModelType] = type;
    Seal(rec);
}

void TMfgRecord::Seal(u8* rec) {
    // The body CRC is itself a header field, so it must be in place before the header is sealed.
    TLeBytes::PutU16(rec + TFileHeader::kBodyCrcOffset, TFileHeader::BodyCrc(rec + TFileHeader::kSize, kBodyLen));
    TFileHeader::Seal(rec);
}
