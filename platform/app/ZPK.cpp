// Entry point: brings up the watchdogs, the LCD and the framework, starts the
// active objects one by one and turns the main thread into the tick loop.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Global.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "TBoard.h"
#include "TBoardClock.h"
#include "TEventLog.h"
#include "TEventMgr.h"
#include "TEvt.h"
#include "TLink.h"
#include "TShell.h"
#include "ZpkSignals.h"
#include "qpcpp.h"
#include "TBoardHooks.h"
#ifdef ZPK_HOST_BOARD
#include "TBoardModels.h"
#include "TModuleModel.h"
#endif

namespace {

constexpr unsigned kQueueLen = 32;
constexpr unsigned kPoolEvents = 480;
constexpr u32 TICKS_PER_TEN_MSEC = 100;  // framework ticks per second

QP::QEvt const* sysGMsgQStoG[kQueueLen];
QP::QEvt const* rainFsmGMsgQStoG[kQueueLen];
QP::QEvt const* dataLogFsmGMsgQStoG[kQueueLen];
QP::QEvt const* sensorFsmGMsgQStoG[kQueueLen];
QP::QEvt const* serialFsmGMsgQStoG[kQueueLen];
QP::QEvt const* intIoFsmGMsgQStoG[kQueueLen];
QP::QEvt const* ioFsmGMsgQStoG[kQueueLen];
QP::QEvt const* usbFsmGMsgQStoG[kQueueLen];
QP::QEvt const* alarmFsmGMsgQStoG[kQueueLen];
QP::QEvt const* sampleFsmGMsgQStoG[kQueueLen];
QP::QEvt const* usbHFsmGMsgQStoG[kQueueLen];
QP::QEvt const* uiFsmGMsgQStoG[kQueueLen];
QP::QEvt const* idleFsmGMsgQStoG[kQueueLen];

QP::QSubscrList subscrStoG[MAX_SIG];
alignas(8) u8 evtPoolStoG[kPoolEvents * sizeof(TEvt)];

struct StartEntry {
    QP::QActive* object;
    u8 priority;
    QP::QEvt const** queue;
    const char* name;
};

// Start order, priorities (14 the highest) and thread names.
const StartEntry kStartTable[] = {
    {&sysFsmG, 14, sysGMsgQStoG, "SystemFsm"},     {&rainFsmG, 5, rainFsmGMsgQStoG, "Rain"},
    {&dataLogFsmG, 13, dataLogFsmGMsgQStoG, "DataLog"}, {&sensorFsmG, 12, sensorFsmGMsgQStoG, "Sensor"},
    {&serialFsmG, 10, serialFsmGMsgQStoG, "Serial"}, {&intIoFsmG, 9, intIoFsmGMsgQStoG, "IntIO"},
    {&ioFsmG, 8, ioFsmGMsgQStoG, "RT5404"},          {&usbFsmG, 7, usbFsmGMsgQStoG, "Usb-CDC"},
    {&alarmFsmG, 6, alarmFsmGMsgQStoG, "Alarm"},     {&sampleFsmG, 4, sampleFsmGMsgQStoG, "Sample"},
    {&usbhFsmG, 3, usbHFsmGMsgQStoG, "Usb-Host"},    {&uiFsmG, 2, uiFsmGMsgQStoG, "UI"},
    {&idleFsmG, 1, idleFsmGMsgQStoG, "Idle"},
};
static_assert(sizeof(kStartTable) / sizeof(kStartTable[0]) == TSystemFsm::kActiveObjects, "13 objects");

void WriteDecimal(char* out, size_t size, int value) {
    char tmp[16];
    size_t n = 0;
    unsigned v = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < sizeof(tmp));
    size_t i = 0;
    if (value < 0 && i + 1 < size) out[i++] = '-';
    while (n > 0 && i + 1 < size) out[i++] = tmp[--n];
    out[i] = '\0';
}

void WriteErr(const char* s) { (void)!write(2, s, strlen(s)); }

void OnStopSignal(int) { QP::QF::stop(); }

// Ends the process once the active objects have stopped. The global
// destructors are not run: reader and edge threads, and an object whose last
// event outlasts its join, may still reach any global instance, and one
// destroyed under them (a sensor driver is left with its abstract base's
// table) ends the stop in "pure virtual method called". Every log and
// settings write is synced when made; only the standard streams are flushed.
[[noreturn]] void EndProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Ends a failed start-up: the objects already started stop, and (outside
// debug mode) the armed watchdog restarts the unit.
[[noreturn]] void EndStartUp() {
    QP::QF::onCleanup();
    QP::QF::joinAll();
    EndProcess(0);
}

}  // namespace

void Q_onAssert(char const* module, int line) {
    u8 expected = 0;
    if (isAsserted.compare_exchange_strong(expected, 1)) {
        size_t i = 0;
        for (; module != nullptr && module[i] != '\0' && i + 1 < sizeof(assertFlNameG); ++i) {
            assertFlNameG[i] = module[i];
        }
        assertFlNameG[i] = '\0';
        WriteDecimal(assertFlLineG, sizeof(assertFlLineG), line);
        // Without the log's lock: the failing code may hold it.
        eLogG.AddEvent(TEventMgr::EVT_ASSERTION_FAILED, 0);
        // The failing code may hold the LCD lock: draw without it.
        lcdG.ClearScreen(1);
        lcdG.InfoMsg(27, 150, assertFlNameG, 1);
        lcdG.InfoMsg(110, 165, assertFlLineG, 1);
        WriteErr("zpk: assertion failed in ");
        WriteErr(assertFlNameG);
        WriteErr(" at line ");
        WriteErr(assertFlLineG);
        WriteErr("\n");
    }
    if (isQPRunStarted.load()) {
        QP::QF::stop();
    }
}

void ZpkBeforeGlobals() {}

// A provider the bring-up forgot: its stand-in answers, and a debug build
// stops here so the gap cannot go unnoticed.
void ZpkOnUnwiredLink(const char* name) {
    WriteErr("zpk: link ");
    WriteErr(name);
    WriteErr(" used before it was wired\n");
#ifndef NDEBUG
    std::abort();
#endif
}

// The host board's pace runs the tick faster by its rate.
void QP::QF::onStartup() { QP::QF::setTickRate(TICKS_PER_TEN_MSEC * TBoardClock::Rate()); }

void QP::QF_onClockTick() { QP::QF::tickX_(0); }

void QP::QF::onCleanup() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) {
        return;
    }
    QP::QF::stopAllActive();
    if (!DEBUG_MODE) {
        wdgG.CloseWdgAndReboot(true);
    }
}

int main(int argc, char* argv[]) {
    // The program's time functions work on the system clock kept at UTC.
    setenv("TZ", "UTC0", 1);
    tzset();
    (void)TBoard::Root();  // the host build stops here without a board root
    // Only the main thread takes the 1 ms signal: the others' blocking calls
    // are never interrupted by it.
    TTimer::BlockTimerSignal();
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
#ifdef ZPK_HOST_BOARD
    TBoardModels::InstallAll();
    TModuleModel::Enable(true);
    sa.sa_handler = [](int) { TBoardHooks::RequestReboot(); };
    sigaction(SIGUSR1, &sa, nullptr);
#endif

    DEBUG_MODE = (argc == 2 && std::strcmp(argv[1], "DEBUG_MODE_ON") == 0) ? 1 : 0;
    if (!DEBUG_MODE && !wdgG.Init()) {
        TShell::Run("reboot");
    }
    lcdG.Init(nullptr);
    if (!wdgExtG.Init()) {
        // The line the unit reports for this failure, whatever this file's
        // layout.
        Q_Fail("'ZPK'", 179);
    }
    QP::QF::init();
    QP::QF::psInit(subscrStoG, MAX_SIG);
    QP::QF::poolInit(evtPoolStoG, sizeof(evtPoolStoG), sizeof(TEvt));
    // The objects' threads run at their real-time priorities (the Serial
    // object's writes each reply byte in its character time).
    QP::QF::setRealTimeThreads(TBoardHooks::RealTimeScheduling());
    if (isAsserted.load()) {
        EndStartUp();
    }
    for (const StartEntry& s : kStartTable) {
        s.object->start(s.priority, s.queue, kQueueLen, nullptr, 0, s.name);
        if (isAsserted.load()) {
            EndStartUp();
        }
    }
    if (!DEBUG_MODE) {
        timerG.InitTimer(TTimer::TIMER_0);
        timerG.SetTime(1, TTimer::TIMER_0);
        if (isAsserted.load()) {
            EndStartUp();
        }
        TTimer::AlignFrameworkTick();
    }
    TEvt::PostLIFO(&uiFsmG, UI_START_SIG);
    isQPRunStarted = 1;
    EndProcess(QP::QF::run());
}
