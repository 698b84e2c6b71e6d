/*
 * Builds the ring's contents in memory, writes them over the existing ring file, runs a log's
 * start-up on them and last puts an info block into SRAM. The byte count from the first step goes
 * into that block as each port's delivered position and back to the caller. The board root must be
 * set and the ring file present beforehand.
 */
#include "TDataLogFill.h"

#include <fstream>
#include <vector>

#include "Crc.h"
#include "TBoard.h"
#include "TDataLog.h"
#include "TLeBytes.h"
#include "TSramDriver.h"

namespace {
constexpr u32 kStretch = 12 + 680 * 6;
constexpr u32 kChannelEvery = 64;  // channel 0 in one sample of 64: fewer than 65536 read back

// Full stretches a minute apart up to the threshold; returns the bytes.
u32 Fill(const std::string& path) {
    const u32 n = TDataLog::kSpaceThreshold / kStretch;
    std::vector<u8> all(size_t(n) * kStretch);
    u32 sample = 0;
    for (u32 s = 0; s < n; ++s) {
        u8* st = &all[size_t(s) * kStretch];
        TLeBytes::PutU16(st, 0xAAAA);
        TLeBytes::PutU32(st + 2, 60 * s);
        TLeBytes::PutU16(st + 6, 680 * 6);
        for (u32 i = 0; i < 680; ++i, ++sample) {
            const u32 chan = sample % kChannelEvery == 0 ? 0 : 1 + sample % 15;
            TLeBytes::PutU16(st + 12 + 6 * i, u16(0x4000 | (chan << 10) | (i == 0 ? 1 : 0)));
            TLeBytes::PutF32(st + 14 + 6 * i, f32(sample));
        }
        TLeBytes::PutU16(st + 8, Crc(0xFFFF, st + 12, 680 * 6));
        // Last, because these 10 bytes include the data CRC just stored at offset 8.
        TLeBytes::PutU16(st + 10, Crc(0xFFFF, st, 10));
    }
    // With in and out together the file is not truncated, and a missing file is not created.
    std::ofstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
    return u32(all.size());
}

}  // namespace

u32 TDataLogFill::FillToThreshold() {
    const u32 used = Fill(TBoard::Path("/media/zpk/log/Dlog.bin"));
    {
        TDataLog writer(sramG);
        writer.FileStartup();
    }
    // Bytes that Encode leaves alone stay 0xFF.
    std::vector<u8> block(4096, 0xFF);
    TLogBase::InfoT info;
    info.Clear();
    info.time = 1;
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.delivered[p] = used;
    info.Encode(block.data());
    sramG.Write(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_DATA_LOG_INFO), block.data(), 4096);
    return used;
}
