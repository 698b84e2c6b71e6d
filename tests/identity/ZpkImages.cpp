// zpk-images DIR: writes what a fresh unit stores first (the default program,
// the general settings and the manufacturing settings, as their start-up and
// upkeep write them) and a set of event-log records, so that the host's build
// and the unit's can be compared byte for byte.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "ConfigLinks.h"
#include "LoggingLinks.h"
#include "TEventMgr.h"
#include "TEvt.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSramDriver.h"
#include "TTempBoard.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

QP::QSubscrList subscrSto[MAX_SIG];
alignas(8) u8 poolSto[480 * 8];

struct TNoEvents : IEventSink {
    void AddEvent(TEventIds::EventIdT, char) override {}
} noEventsG;

// Fixed answers for the events' parameters.
struct TFixedSources : ISensorActivity, IPowerReadings {
    u8 ActiveSensorPort() override { return 2; }
    u8 SensorType(u8) override { return 8; }
    u32 SensorElapsedMs() override { return 0xFEDCBA98; }
    u32 SensorPollWaitMs() override { return 20000; }
    u32 ActiveStateName(char*, u32) override { return 0xA5; }
    u32 SensorCurrCommand() override { return 7; }
    u32 SensorCommandResult() override { return 0x80000001; }
    f32 SensorPortPower(u8) override { return -11.85f; }
    f32 BoxTemp() override { return 3.0e10f; }
} fixedSourcesG;

bool Copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "zpk-images: %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

// Records whose parameters cover every coding: texts (an assertion record
// with a non-ASCII byte, a sensor name), unsigned and hexadecimal numbers,
// and floats (negative, fractional, out of integer range), at times from 0
// to the last second the clock can count.
std::vector<u8> EventRecords() {
    sensorActivityLinkG.Wire(&fixedSourcesG);
    powerReadingsLinkG.Wire(&fixedSourcesG);
    std::strncpy(assertFlNameG, "'T\xC3\xA9stModule'", sizeof(assertFlNameG) - 1);
    std::strncpy(assertFlLineG, "179", sizeof(assertFlLineG) - 1);
    const struct {
        TEventMgr::EventIdT id;
        u32 time;
    } events[] = {
        {TEventMgr::EVT_ASSERTION_FAILED, 0},          {TEventMgr::EVT_POWER_ON, 1},
        {TEventMgr::EVT_SENSOR_TIMEOUT, 0x7FFFFFFF},   {TEventMgr::EVT_SENSOR_POLL_TIME, 0x80000000},
        {TEventMgr::EVT_SENSOR_RESET_SUCCESS, 86400},  {TEventMgr::EVT_LOW_BUBBLER_I_P_PWR, 0xFFFFFFFE},
        {TEventMgr::EVT_TEMP_CRITICAL, 0xFFFFFFFF},    {TEventMgr::EVT_SENSOR_CURR_CMD, 668408649},
    };
    std::vector<u8> out;
    for (const auto& ev : events) {
        TEventMgr::EvtStruct rec;
        if (!TEventMgr::Build(ev.id, ev.time, rec)) continue;
        u8 bytes[TEventMgr::kRecordSize];
        rec.Encode(bytes);
        out.insert(out.end(), bytes, bytes + sizeof bytes);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zpk-images DIR\n  writes the first-start settings files and event records to DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    TTempBoard board;
    std::filesystem::create_directories(board.Path("/media/zpk/log"));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    QP::QF::init();
    QP::QF::psInit(subscrSto, MAX_SIG);
    QP::QF::poolInit(poolSto, sizeof(poolSto), sizeof(TEvt));
    WireUtilStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    eventSinkLinkG.Wire(&noEventsG);
    TAssertRecorder::Clear();
    if (!sramG.Init()) {
        std::fprintf(stderr, "zpk-images: the SRAM did not start\n");
        return 1;
    }
    // A first start: no marker in SRAM, no files.
    isFirstTimeG = 1;
    mfgSettingsG.FileStartup();
    genSettingsG.FileStartup();
    genSettingsG.CheckFile();
    pFileG.FileStartup();
    pFileG.CheckFile();

    bool ok = Copy(board.Path(TPgmFile::kFileName), dir + "/PgmSettings.bin") &&
              Copy(board.Path(TGenSettings::kPrimaryFile), dir + "/GenSettingsPri.bin") &&
              Copy(board.Path(TGenSettings::kSecondaryFile), dir + "/GenSettingsSec.bin") &&
              Copy(board.Path(TMfgSettings::m_fileName), dir + "/MfgSettingsPri.bin");
    const std::vector<u8> events = EventRecords();
    std::ofstream(dir + "/Events.bin", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(events.data()), static_cast<std::streamsize>(events.size()));
    ok = ok && std::filesystem::file_size(dir + "/Events.bin", ec) == 8 * TEventMgr::kRecordSize;
    if (TAssertRecorder::Count() != 0) {
        for (const auto& a : TAssertRecorder::All())
            std::fprintf(stderr, "zpk-images: assertion in %s at line %d\n", a.module.c_str(), a.line);
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "zpk-images: writing %s failed\n", dir.c_str());
        return 1;
    }
    return 0;
}
