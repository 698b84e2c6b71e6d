/*
 * Turns the SRAM image and a ring file into lists of records without calling the log classes, so
 * an error there is not repeated here. Each reader finds the current info record, unrolls the used
 * part of the ring into a flat buffer and walks it from the ring start. The walk ends at the first
 * record that fails its marker, length or CRC check, so the list may be only a prefix. Ask Sound()
 * after each reader, as the next one overwrites the flag.
 */
#include "TLogDecoder.h"

#include <cstring>
#include <fstream>

namespace {
u16 Le16(const u8* p) { return u16(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
}  // namespace

TLogDecoder::TLogDecoder(const std::string& root) : m_root(root), m_sound(true) {}

u16 TLogDecoder::StdCrc(const u8* data, size_t n, u16 crc) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? u16((crc >> 1) ^ 0xA001) : u16(crc >> 1);
    }
    return crc;
}

bool TLogDecoder::CrcOk(const u8* data, size_t n, const u8* at) {
    const u16 c = StdCrc(data, n);
    return at[0] == (c >> 8) && at[1] == (c & 0xFF);
}

// Reads the block as 64 slots of 64 bytes, each with a CRC over its first 62. With slots 5 and 6
// valid and 7 not, 6 is taken; the wrap lets slot 0 follow 63. If no slot qualifies, the result is
// invalid with 0 bytes used.
TLogDecoder::InfoT TLogDecoder::Info(u32 infoAddress) const {
    std::ifstream f(m_root + "/board/sram.bin", std::ios::binary);
    std::vector<u8> block(4096);
    f.seekg(infoAddress);
    f.read(reinterpret_cast<char*>(block.data()), 4096);
    auto valid = [&](u32 s) {
        const u8* r = &block[s * 64];
        const u32 first = Le32(r);
        return first != 0 && first != 0xFFFFFFFF && CrcOk(r, 62, r + 62);
    };
    InfoT info{false, 0, 0};
    for (u32 s = 0; s < 64; ++s) {
        // The newer of two neighbours is the one without a valid successor.
        if (!valid(s) || valid((s + 1) % 64)) continue;
        const u8* r = &block[s * 64];
        info = InfoT{true, Le32(r + 4), Le32(r + 8) + Le32(r + 12) + Le32(r + 16)};
    }
    return info;
}

// Joins data that runs over the end of the ring: from start 0x4FFF0 in a ring of 0x50000, byte 16
// comes from offset 0. A missing or short file leaves zeros, which fail the readers' marker check.
std::vector<u8> TLogDecoder::Ring(const char* file, const InfoT& info, u32 ringSize) const {
    std::ifstream f(m_root + "/media/zpk/log/" + file, std::ios::binary);
    std::vector<u8> all(ringSize);
    f.read(reinterpret_cast<char*>(all.data()), ringSize);
    std::vector<u8> out(info.used);
    for (u32 i = 0; i < info.used; ++i) out[i] = all[(info.ringStart + i) % ringSize];
    return out;
}

std::vector<TLogDecoder::SampleT> TLogDecoder::DataLog(u32 infoAddress) {
    std::vector<SampleT> out;
    InfoT info = Info(infoAddress);
    m_sound = info.valid;
    std::vector<u8> d = Ring("Dlog.bin", info, 0xEF0000);
    for (size_t at = 0; at < d.size();) {
        const u8* ts = &d[at];
        if (at + 12 > d.size() || ts[0] != 0xAA || ts[1] != 0xAA || !CrcOk(ts, 10, ts + 10)) {
            m_sound = false;
            break;
        }
        const u32 start = Le32(ts + 2);
        const u16 bytes = Le16(ts + 6);
        if (at + 12 + bytes > d.size() || !CrcOk(ts + 12, bytes, ts + 8)) {
            m_sound = false;
            break;
        }
        // Each sample stores the minutes since the previous one in 10 bits and its channel in the
        // next 4: 0x1402 is channel 5, 2 minutes later. Steps of 0, 1 and 2 put the third sample
        // at start + 180 seconds.
        u32 minutes = 0;
        for (u32 s = 0; s < bytes; s += 6) {
            const u8* p = ts + 12 + s;
            const u16 w = Le16(p);
            minutes += w & 0x3FF;
            f32 v;
            std::memcpy(&v, p + 2, 4);
            out.push_back(SampleT{u8((w >> 10) & 0xF), v, start + 60 * minutes});
        }
        at += 12 + bytes;
    }
    return out;
}

std::vector<TLogDecoder::RawRecordT> TLogDecoder::FileLog(u32 infoAddress) {
    std::vector<RawRecordT> out;
    InfoT info = Info(infoAddress);
    m_sound = info.valid;
    std::vector<u8> d = Ring("Flog.bin", info, 0x3F0000);
    for (size_t at = 0; at < d.size();) {
        const u8* h = &d[at];
        if (at + 14 > d.size() || h[0] != 0xAA || h[1] != 0xAA || !CrcOk(h, 12, h + 12)) {
            m_sound = false;
            break;
        }
        const u16 n = Le16(h + 8);
        if (at + 14 + n > d.size() || !CrcOk(h + 14, n, h + 10)) {
            m_sound = false;
            break;
        }
        out.push_back(RawRecordT{u32((info.ringStart + at) % 0x3F0000), Le32(h + 2), h[6], h[7],
                                 std::vector<u8>(h + 14, h + 14 + n)});
        at += 14 + n;
    }
    return out;
}

std::vector<std::vector<u8>> TLogDecoder::Records16(const char* file, u32 infoAddress) {
    std::vector<std::vector<u8>> out;
    InfoT info = Info(infoAddress);
    // A used length that is no multiple of 16 is reported as unsound, yet the whole records before
    // the remainder are still returned.
    m_sound = info.valid && info.used % 16 == 0;
    std::vector<u8> d = Ring(file, info, 0x50000);
    for (size_t at = 0; at + 16 <= d.size(); at += 16) {
        const u8* r = &d[at];
        if (r[0] != 0xAA || r[1] != 0xAA || !CrcOk(r, 14, r + 14)) {
            m_sound = false;
            break;
        }
        out.emplace_back(r, r + 16);
    }
    return out;
}
