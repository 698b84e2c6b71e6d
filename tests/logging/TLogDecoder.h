#pragma once
#include <string>
#include <vector>

#include "Types.h"

// Reads the logs back from the board root the way a PC tool would: the
// info block from the SRAM image, then the ring file from the ring start
// over port 0's data, every record checked with a CRC of its own (the
// standard CRC-16/MODBUS, whose two bytes are stored high byte first).
class TLogDecoder {
public:
    struct InfoT {
        bool valid;
        u32 ringStart;
        u32 used;  // port 0's delivered + undelivered + held
    };
    struct SampleT {
        u8 chan;
        f32 value;
        u32 time;
    };
    struct RawRecordT {
        u32 position;
        u32 time;
        u8 type;
        u8 source;
        std::vector<u8> payload;
    };

    explicit TLogDecoder(const std::string& root);

    static u16 StdCrc(const u8* data, size_t n, u16 crc = 0xFFFF);
    // The stored CRC at `at` is that of data[0..n).
    static bool CrcOk(const u8* data, size_t n, const u8* at);

    InfoT Info(u32 infoAddress) const;
    std::vector<u8> Ring(const char* file, const InfoT& info, u32 ringSize) const;
    // Whether every record was whole; the readers below set it.
    bool Sound() const { return m_sound; }

    std::vector<SampleT> DataLog(u32 infoAddress);
    std::vector<RawRecordT> FileLog(u32 infoAddress);
    // 16-byte records of the sample and alarm logs.
    std::vector<std::vector<u8>> Records16(const char* file, u32 infoAddress);

private:
    std::string m_root;
    bool m_sound;
};
