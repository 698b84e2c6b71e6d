/*
 * Brings the globals that the logs share to a known state in a fixed order: event framework,
 * models and frozen clock, then the SRAM, and last the links, which are not wired when the SRAM
 * fails to open.
 */
#include "TLogBoardStart.h"

#include "ConfigLinks.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {
// Static, because the framework keeps using both after Start returns.
QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];
}  // namespace

bool TLogBoardStart::Start(std::time_t now) {
    // Erases, settings and transfers publish their signals.
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    TAssertRecorder::Clear();
    TSysClock::Freeze(now);
    isFirstTimeG = 0;
    if (!sramG.Init()) return false;
    WireUtilStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    return true;
}
