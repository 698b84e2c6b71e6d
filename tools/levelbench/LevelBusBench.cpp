// Prints the sensor-bus time of one routine query of the RT5200, RT5300
// and RT5100 drivers: every frame the driver sends to its model and the
// reply, timed at the driver's baud rate (10 bits a byte, 3.5 characters of
// silence after each frame), plus the waits the query asks for (reply
// time-outs of unanswered requests, poll waits, the pauses between samples).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "SensorLinks.h"
#include "TBoard.h"
#include "TBoardLayout.h"
#include "TBoardModels.h"
#include "TBubbler.h"
#include "TChipModels.h"
#include "TFileSystem.h"
#include "TPgmFile.h"
#include "TPirel.h"
#include "TRt5100Sim.h"
#include "TRt5200Sim.h"
#include "TRt5300Sim.h"
#include "TSensor.h"
#include "TSramDriver.h"
#include "TTimer.h"
#include "TUartDriver.h"
#include "TUlvex.h"
#include "UtilLinks.h"
#include "TEvt.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

using Bytes = std::vector<u8>;

std::string& BoardRoot() {
    static std::string root;
    return root;
}

u32 delayMsG = 0;

// The bus as the drivers see it: each frame goes to the model at once and
// its answer comes back in the frame buffer. The program's driver (uartG)
// holds the lines.
class TTimedBus : public TUartDriver {
public:
    TTimedBus() : TUartDriver(NoLinesT()) {}
    std::function<Bytes(const Bytes&)> m_peer;
    TSensor* m_sensor = nullptr;
    u32 m_baud = 9600;
    u32 m_frames = 0, m_bytes = 0;
    double m_wireMs = 0, m_waitMs = 0;
    bool m_silent = false;

    void SendFrame(u16 n) override {
        const Bytes req(TSensor::m_msgBuf, TSensor::m_msgBuf + n);
        const Bytes reply = m_peer(req);
        Count(req);
        m_silent = reply.empty();
        if (!reply.empty()) {
            Count(reply);
            std::copy(reply.begin(), reply.end(), TSensor::m_msgBuf);
        }
        SetReceivedPacketSize(static_cast<u16>(reply.size()));
    }
    void Purge() override {}
    void Reset() { m_frames = m_bytes = 0, m_wireMs = m_waitMs = 0; }

private:
    void Count(const Bytes& f) {
        ++m_frames;
        m_bytes += static_cast<u32>(f.size());
        m_wireMs += (f.size() + 3.5) * 10.0 * 1000.0 / m_baud;
    }
};

// A walk as the sensor object runs it, with its waits.
bool Walk(TTimedBus& bus, TSensor& s, bool boot) {
    char reset = 1;
    u32 retries = 0;
    for (int step = 0; step < 5000; ++step) {
        const u8 more = boot ? s.SendBootCmds(reset, nullptr, MEASURE_ROUTINE) : s.SendGetDataCmds(reset, nullptr, MEASURE_ROUTINE);
        if (more == 0) return true;
        reset = 0;
        const u8 id = s.GetCommandTransferID();
        // A smart sensor's broadcasts await no reply; any other silence
        // costs its reply time-out.
        const bool noReply = s.GetSensorType() == SENSOR_PIREL && (id == 1 || id == 3 || id == 4);
        if (bus.m_silent && !noReply) bus.m_waitMs += 10.0 * s.GetCmdTimeout();
        bus.m_silent = false;
        const u8 r = s.DecodeResponse(bus.GetReceivedPacketSize(), MEASURE_ROUTINE);
        if (r == TSensor::DECODE_POLL_LATER) bus.m_waitMs += 10.0 * s.GetCmdPollWaitTime();
        if (r == TSensor::DECODE_ERROR && ++retries > s.GetCmdRetries()) return false;
        if (r == TSensor::DECODE_DONE) retries = 0;
    }
    return false;
}

void Row(const char* model, const TTimedBus& bus, bool ok) {
    const double waits = bus.m_waitMs + delayMsG;
    std::printf("%-8s %6u %7u %10.1f %10.1f %10.1f  %s\n", model, bus.m_frames, bus.m_bytes, bus.m_wireMs, waits,
                bus.m_wireMs + waits, ok ? "" : "(query failed)");
}

}  // namespace

void ZpkBeforeGlobals() {
    BoardRoot() = TBoardLayout::CreateTempRoot("level-bench");
    if (BoardRoot().empty()) return;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(BoardRoot(), ec);
    });
}

QP::QSubscrList subscrG[MAX_SIG];
alignas(8) u8 poolG[480 * 8];

void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "unwired link %s\n", name); }
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() {}
void Q_onAssert(char const* module, int line) { std::fprintf(stderr, "assertion %s %d\n", module, line); }

int main() {
    SetDelayHook([](u64 us) { delayMsG += static_cast<u32>(us / 1000); });
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    WireSensorStandIns();
    // The framework as the program sets it up: settings that change
    // publish their signals from the one pool.
    QP::QF::init();
    QP::QF::psInit(subscrG, MAX_SIG);
    QP::QF::poolInit(poolG, sizeof(poolG), sizeof(TEvt));
    // The board the logs and settings start on: the chips' models and the
    // SRAM.
    std::filesystem::create_directories(BoardRoot() + "/media/zpk/log");
    TBoardModels::InstallAll();
    TChipModels::Reset();
    if (!sramG.Init()) return 1;
    TPgmFile::GetPgm()->RestoreDefaults();
    TFileSystem::Reset();
    TTimedBus bus;
    TSensor::SetBusDrivers(&bus, nullptr);
    std::printf("%-8s %6s %7s %10s %10s %10s\n", "model", "frames", "bytes", "wire ms", "waits ms", "total ms");

    TUlvex ulvex;
    TSensor::SetSensorDriver(SENSOR_PORT_1, &ulvex, 0);
    TRt5200Sim rt5200({}, [] { return sysTimeG.load(); });
    bus.m_peer = [&rt5200](const Bytes& r) {
        sysTimeG += 250;  // a sample per read at the default four a second
        return rt5200.Answer(r);
    };
    bus.m_baud = 9600;
    Walk(bus, ulvex, true);  // identified once; routine queries run the get-data table
    bus.Reset();
    delayMsG = 0;
    Row("rt5200", bus, Walk(bus, ulvex, false));

    TBubbler bubbler;
    TSensor::SetSensorDriver(SENSOR_PORT_2, &bubbler, 0);
    TRt5300Sim rt5300({});
    bus.m_peer = [&rt5300](const Bytes& r) { return rt5300.Answer(r); };
    bus.m_baud = 19200;
    Walk(bus, bubbler, true);
    bus.Reset();
    delayMsG = 0;
    Row("rt5300", bus, Walk(bus, bubbler, false));

    TPirel pirel;
    TSensor::SetSensorDriver(SENSOR_PORT_3, &pirel, 128);
    TRt5100Sim rt5100({});
    bus.m_peer = [&rt5100](const Bytes& r) { return rt5100.Answer(r); };
    bus.Reset();
    delayMsG = 0;
    // Every routine query runs the smart-sensor boot first.
    const bool ok = Walk(bus, pirel, true) && Walk(bus, pirel, false);
    Row("rt5100", bus, ok);
    // The instances are not taken down: the board root goes first.
    std::fflush(stdout);
    std::error_code ec;
    std::filesystem::remove_all(BoardRoot(), ec);
    std::_Exit(0);
}
