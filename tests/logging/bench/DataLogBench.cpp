// Prints the start-up time of the data log and of all transfer files, and
// the time of one channel's ReadRecords, on a data log filled to 0xEC0000.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "Crc.h"
#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoard.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TDataLog.h"
#include "TFileSystem.h"
#include "TLeBytes.h"
#include "LoggingLinks.h"
#include "UtilLinks.h"
#include "TSysClock.h"
#include "TEvt.h"
#include "TTempBoard.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

constexpr u32 kStretch = 12 + 680 * 6;
constexpr u32 kChannelEvery = 64;  // channel 0 in one sample of 64: fewer than 65536 read back

QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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
        TLeBytes::PutU16(st + 10, Crc(0xFFFF, st, 10));
    }
    std::ofstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
    return u32(all.size());
}

}  // namespace

int main() {
    TTempBoard board;
    // Erases and settings publish their signals.
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    TSysClock::Freeze(1700000000);
    isFirstTimeG = 0;
    if (!sramG.Init()) return 1;
    WireLoggingStandIns();
    WireUtilStandIns();
    TFileSystem::Reset();  // a fresh root: every log created and erased

    const u32 used = Fill(TBoard::Path("/media/zpk/log/Dlog.bin"));
    // The info record of a full ring, as the log would have left it.
    {
        TDataLog writer(sramG);
        writer.FileStartup();
    }
    std::vector<u8> block(4096, 0xFF);
    TLogBase::InfoT info;
    info.Clear();
    info.time = 1;
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.delivered[p] = used;
    info.Encode(block.data());
    sramG.Write(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_DATA_LOG_INFO), block.data(), 4096);

    TDataLog log(sramG);
    auto t0 = std::chrono::steady_clock::now();
    log.FileStartup();
    auto t1 = std::chrono::steady_clock::now();
    std::printf("data log start-up, %u bytes in the ring: %.1f ms\n", log.Info().Used(0), Ms(t1 - t0));

    std::vector<u8> pairs(8 * 65535);
    t0 = std::chrono::steady_clock::now();
    const u16 got = log.ReadRecords(0, pairs.data(), u32(pairs.size()));
    t1 = std::chrono::steady_clock::now();
    std::printf("ReadRecords of one channel: %u samples in %.1f ms\n", got, Ms(t1 - t0));

    t0 = std::chrono::steady_clock::now();
    TFileSystem::Reset();
    t1 = std::chrono::steady_clock::now();
    std::printf("start-up of every transfer file (data log full): %.1f ms\n", Ms(t1 - t0));
    std::printf("assertions: %zu\n", TAssertRecorder::Count());
    for (const auto& a : TAssertRecorder::All()) std::printf("  %s %d\n", a.module.c_str(), a.line);
    return log.IsStarted() && got > 0 && TAssertRecorder::Count() == 0 ? 0 : 1;
}
