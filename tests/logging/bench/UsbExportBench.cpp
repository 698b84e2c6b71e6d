// Prints the time of a USB drive data export of a data log filled to
// 0xEC0000: total, rate, and the mean and worst step against the ceiling
// of one 4096-byte step per 10 ms tick (409.6 KB/s). The pieces of a log's
// walk ahead of its open and the container's pieces follow at once instead of a tick later and are counted apart. The last
// step, which hands the drive back (an unmount), is shown apart too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "ConfigLinks.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoard.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TDataLogFill.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TFileSystem.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "TUSBHostFileSys.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// This thread's CPU time: what a busy machine cannot stretch.
double CpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
}  // namespace

int main() {
    TTempBoard board;
    if (!TLogBoardStart::Start(1700000000)) return 1;
    TFileSystem::Reset();
    const u32 used = TDataLogFill::FillToThreshold();
    TFileSystem::Reset();
    TFileSystem::InitStringTable(0);
    std::ofstream(TBoard::Path("/dev/sda1")).flush();

    TUSBHostFileSys fs;
    u32 steps = 0, status;
    double worst = 0, sum = 0, last = 0, worstCpu = 0;
    u32 worstStep = 0, atOnce = 0;
    const auto t0 = std::chrono::steady_clock::now();
    do {
        const auto s0 = std::chrono::steady_clock::now();
        const double c0 = CpuMs();
        status = fs.ExportData();
        const double cpu = CpuMs() - c0;
        if (status == TUSBHostFileSys::ST_EXP_RUNNING && fs.IsNextStepAtOnce()) ++atOnce;
        const double ms = Ms(std::chrono::steady_clock::now() - s0);
        sum += ms;
        last = ms;
        if (status == TUSBHostFileSys::ST_EXP_RUNNING && cpu > worstCpu) worstCpu = cpu;
        if (status == TUSBHostFileSys::ST_EXP_RUNNING && ms > worst) {
            worst = ms;
            worstStep = steps;
        }
        ++steps;
    } while (status == TUSBHostFileSys::ST_EXP_RUNNING);
    const double total = Ms(std::chrono::steady_clock::now() - t0);
    TUSBHostFileSys::FileOpInfoStruct info;
    fs.GetExpImpStatus(info);
    std::printf("data log in the ring: %u bytes; exported %u bytes in %u steps, status %u\n", used, info.m_totalBytes,
                steps, status);
    std::printf("total %.1f ms, rate %.1f KB/s (ceiling of one step per tick: 409.6 KB/s)\n", total,
                info.m_totalBytes / total);
    std::printf("step time: mean %.3f ms, worst %.3f ms at step %u of %u (tick 10 ms); the last step %.3f ms\n",
                sum / steps, worst, worstStep + 1, steps, last);
    std::printf("worst step in CPU time: %.3f ms (a loaded machine stretches the times above, not this)\n",
                worstCpu);
    std::printf("steps that follow at once (walk pieces, container pieces): %u\n", atOnce);
    std::printf("at one step per tick the export takes %.1f s\n", (steps - atOnce) * 0.010);
    std::printf("assertions: %zu\n", TAssertRecorder::Count());
    for (const auto& a : TAssertRecorder::All()) std::printf("  %s %d\n", a.module.c_str(), a.line);
    return status == TUSBHostFileSys::ST_EXP_DONE && TAssertRecorder::Count() == 0 ? 0 : 1;
}
