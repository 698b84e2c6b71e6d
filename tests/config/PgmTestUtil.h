/*
 * Gives the program tests a second way to compute the CRC, decode little-endian fields and build
 * records, so that expected values do not come from the code under test.
 */
#pragma once
#include <cmath>
#include <cstring>
#include <vector>

#include "TPgmSettings.h"

// Helpers of the program tests, independent of the program's own code.
namespace pgmtest {

// Plain bitwise CRC-16/MODBUS; the program keeps it with its bytes swapped.
inline u16 ModbusCrc(const u8* data, u32 n) {
    // Start value 0xFFFF and the reflected polynomial 0xA001 define this CRC; for no data it
    // returns 0xFFFF.
    u16 crc = 0xFFFF;
    for (u32 k = 0; k < n; ++k) {
        crc ^= data[k];
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<u16>((crc >> 1) ^ 0xA001) : static_cast<u16>(crc >> 1);
    }
    return crc;
}

// The top byte is widened first, since shifting 0x80 or more by 24 would overflow a signed int.
inline u32 Le32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
inline u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline f32 LeF32(const u8* p) {
    const u32 bits = Le32(p);
    f32 v;
    // Copying the bits avoids an aliasing or misaligned float read.
    std::memcpy(&v, &bits, 4);
    return v;
}

// Returns a copy, so it serves as a snapshot to compare after later changes.
inline std::vector<u8> Image(const TPgmSettings& s) { return std::vector<u8>(s.PgmPtr(), s.PgmPtr() + TPgmSettings::PGM_SIZE); }

inline TPgmSettings::LogChanStruct Chan(u8 src, u8 type, u8 param, u8 intvl = 15, u8 alarmIntvl = 5) {
    return TPgmSettings::LogChanStruct{src, type, param, intvl, alarmIntvl};
}

inline TPgmSettings::ChanAlarmStruct Alarm(u8 chan, u8 type = 2, f32 trigger = 10.0f, u16 period = 60, u32 action = 1) {
    TPgmSettings::ChanAlarmStruct a = {};
    a.logChan = chan;
    a.type = type;
    a.trigger = trigger;
    a.deadband = 0.5f;
    a.ratePeriod = period;
    a.action = action;
    return a;
}

}  // namespace pgmtest
