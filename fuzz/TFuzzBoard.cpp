#include "TFuzzBoard.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TBoard.h"
#include "TBoardLayout.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];

// Built on first use: the program's globals (when a target links them)
// reach it before this file's own statics are initialised, and a later
// initialisation would empty it, so that a second root were made and
// removed before the globals' destructors still using it.
std::string& RootPath() {
    static std::string root;
    return root;
}

}  // namespace

void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "fuzz: assertion in %s at line %d\n", module != nullptr ? module : "?", line);
    std::abort();
}

// Every stand-in is wired at the start: an unwired link is a fault of the
// target.
void ZpkOnUnwiredLink(const char* name) {
    std::fprintf(stderr, "fuzz: unwired link %s\n", name);
    std::abort();
}

// The program's global instances claim GPIO lines when they are built: the
// board root exists before them.
void ZpkBeforeGlobals() {
    std::string& root = RootPath();
    if (!root.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zpk-fuzz-XXXXXX").string();
    if (mkdtemp(&tmpl[0]) == nullptr) std::abort();
    root = tmpl;
    TBoardLayout::Create(root);
    setenv(TBoard::kRootVariable, root.c_str(), 1);
    // The folder goes with the process.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(RootPath(), ec);
    });
}

void TFuzzBoard::Start() {
    static bool started = false;
    if (started) return;
    started = true;
    ZpkBeforeGlobals();
    TBoard::SetRoot(RootPath());
    TSysClock::Reload();
    for (const char* folder : {"/media/zpk/log", "/media/zpk/update", "/mnt/ram"}) {
        std::filesystem::create_directories(RootPath() + folder);
    }
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    if (!sramG.Init()) std::abort();
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    isFirstTimeG = 0;
}

const std::string& TFuzzBoard::Root() { return RootPath(); }

// The framework's application callbacks: the targets run without the
// program's entry point and never start the framework's loop.
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
