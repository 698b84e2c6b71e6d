#pragma once
#include "Types.h"

// The manufacturing record's layout: where each field lies in the 52-byte
// record behind its 14-byte header, the first-start defaults and the two
// CRCs. The settings object reads its fields here; the host board lays out
// the record of a unit of a given model with it.
class TMfgRecord {
public:
    static constexpr u32 kSize = 52;
    static constexpr u32 kBodyLen = 38;
    static constexpr u8 kBodyVer = 1;

    static constexpr u32 kMfgTime = 14;
    static constexpr u32 kSerial = 18;
    static constexpr u32 kSerialLen = 6;
    static constexpr u32 kModelType = 24;
    static constexpr u32 kPowerModel = 25;
    static constexpr u32 kModem = 26;
    static constexpr u32 kAc8v = 27;
    static constexpr u32 kAc15v = 29;
    static constexpr u32 kDc8v = 31;
    static constexpr u32 kDc15v = 33;
    static constexpr u32 kAi4mA = 35;
    static constexpr u32 kAi20mA = 37;
    static constexpr u32 kAo4mA = 39;  // + 4 per output
    static constexpr u32 kAo20mA = 41;
    static constexpr u32 kLastByte = 51;

    // The header with its identity fields, CRCs 0.
    static void PutHeader(u8* header);
    // The first-start record, sealed.
    static void BuildDefaults(u8* rec);
    // The model type (0 two sensor ports, 1 four), the CRCs made anew.
    static void PutModelType(u8* rec, u8 type);

private:
    static void Seal(u8* rec);
};
