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
#include "TDataLogFill.h"
#include "TFileSystem.h"
#include "TLeBytes.h"
#include "LoggingLinks.h"
#include "UtilLinks.h"
#include "TSysClock.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TTempBoard.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {


double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
    TTempBoard board;
    if (!TLogBoardStart::Start(1700000000)) return 1;
    TFileSystem::Reset();  // a fresh root: every log created and erased

    (void)TDataLogFill::FillToThreshold();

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
