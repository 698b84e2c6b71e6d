#include "TFreshUnit.h"

#include <new>

#include "ProcessFlags.h"
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSampleLog.h"
#include "TSensor.h"
#include "TSramDriver.h"

namespace {

// A log keeps its start (and its records' places) for the life of the
// process, and a start records events once the event log runs; only a new
// object is the log before its start.
template <class L>
void PowerUp(L& log) {
    if (!log.IsStarted()) return;
    log.~L();
    new (&log) L(sramG);
}

}  // namespace

bool TFreshUnit::Start() {
    isFirstTimeG = 0;
    if (!sramG.Init()) return false;
    PowerUp(eLogG);
    PowerUp(fLogG);
    PowerUp(aLogG);
    PowerUp(sLogG);
    PowerUp(dataLogG);
    // In the order of the unit's start.
    mfgSettingsG.FileStartup();
    genSettingsG.FileStartup();
    pFileG.FileStartup();
    // The program candidates verify against, as the program file sets it.
    TPgmSettings::SetLivePgm(TPgmFile::GetPgm());
    // The ports still identifying their sensors.
    TSensor::ResetPortTable();
    return true;
}
