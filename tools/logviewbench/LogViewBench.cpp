// Prints the host time of the measurement viewer's work on a data log filled
// to its reclaim threshold (16 channels, one sample a minute each, so every
// channel holds more samples than its count can report): opening a channel
// (the newest 65535 samples read, reversed and converted), 100 page-downs,
// "Jump to oldest..." and a date jump with the page each builds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConfigLinks.h"
#include "Default_Theme.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "PegFramework.h"
#include "TBoard.h"
#include "TBoardLayout.h"
#include "TBoardModels.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TLcdDriver.h"
#include "TLogViewWin.h"
#include "TPgmSettings.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TTimer.h"
#include "TUiSettingsSource.h"
#include "TUiStateMeasLog.h"
#include "UtilLinks.h"
#include "qpcpp.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}


}  // namespace

// The program's instances reach a board root as they are built.
std::string& BoardRoot() {
    static std::string root;
    return root;
}

void ZpkBeforeGlobals() {
    BoardRoot() = TBoardLayout::CreateTempRoot("log-view-bench");
    if (BoardRoot().empty()) return;
    // Registered before the instances are built: runs after they are gone.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(BoardRoot(), ec);
    });
}

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() {}

void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "unwired link %s\n", name); }

void Q_onAssert(char const* module, int line) { std::fprintf(stderr, "assertion %s %d\n", module, line); }

int main() {
    SetDelayHook([](u64) {});
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    TUiSettingsSource::Wire();
    TBoardModels::InstallAll();
    // The clock steps a minute a round of samples, from 2026-12-24 10:00 UTC.
    constexpr time_t kStart = 1798106400;
    TSysClock::Freeze(kStart);
    if (!sramG.Init()) {
        std::fprintf(stderr, "no SRAM\n");
        return 1;
    }
    eLogG.FileStartup();
    dataLogG.FileStartup();
    if (!lcdG.Init(nullptr)) {
        std::fprintf(stderr, "no LCD\n");
        return 1;
    }
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    if (!PegFramework::Create(PegRect(0, 0, 239, 319))) return 1;

    // 16 logger channels of the supply voltage (its base unit is its only one).
    static TPgmSettings pgm(0);
    for (u8 c = 0; c < 16; ++c) {
        TPgmSettings::LogChanStruct chan{0, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE, 1, 1};
        pgm.PutLogChanSetupInfo(c, chan);
    }
    TPgmSettings::SetLivePgm(&pgm);

    Clock::time_point t = Clock::now();
    u32 minutes = 0;
    while (dataLogG.Info().Used(0) + 0x1000 < TDataLog::kSpaceThreshold) {
        ++minutes;
        TSysClock::Advance(60);
        const u32 now = TTimeDate::GetSecondsSince2K();
        for (u8 c = 0; c < 16; ++c) dataLogG.Write(now, c, 12.0f + c);
    }
    std::printf("fill: %u bytes, %u samples a channel, %.0f ms\n", dataLogG.Info().Used(0), minutes, Ms(t));

    t = Clock::now();
    const bool opened = TUiStateMeasLog::OpenChannel(3);
    std::printf("open channel: %u samples, %.1f ms%s\n", TUiStateMeasLog::m_measCopy.Count(), Ms(t),
                opened ? "" : " (not opened)");

    TLogViewWin* w = TLogViewScreens::NewListWin(TUiStateMeasLog::m_viewer);
    TLogViewScreens::ListAcquire(w);
    t = Clock::now();
    int pages = 0;
    for (int i = 0; i < 100; ++i) pages += TLogViewScreens::PageDown(w);
    std::printf("100 page-downs: %d pages, offset %d, %.2f ms\n", pages, TUiStateMeasLog::m_measViewOffset, Ms(t));

    t = Clock::now();
    TUiStateMeasLog::m_measViewOffset = -1;
    TLogViewScreens::ListAcquire(w);
    std::printf("jump to oldest: offset %d, %.2f ms\n", TUiStateMeasLog::m_measViewOffset, Ms(t));

    t = Clock::now();
    // Midway back, in shown time: the search runs over half the copy.
    TUiStateMeasLog::m_paging.JumpToTime(TUiStateMeasLog::m_measCopy, TUiStateMeasLog::m_measViewOffset,
                                         TUiStateMeasLog::m_measCopy.Time(32767) + 30);
    TLogViewScreens::ListAcquire(w);
    std::printf("date jump: offset %d, %.2f ms\n", TUiStateMeasLog::m_measViewOffset, Ms(t));

    delete w;
    return 0;
}
