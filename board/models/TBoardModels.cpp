#include "TBoardModels.h"

#include <mutex>

#include "TChipModels.h"
#include "TDevFile.h"
#include "TKeypadModel.h"
#include "TWatchdogModel.h"

void TBoardModels::InstallAll() {
    static std::once_flag once;
    // Never destroyed: the program's global instances (the keypad reader)
    // close their devices when they go, after every function's statics.
    std::call_once(once, [] {
        TDevFile::Register("/dev/watchdog", new TWatchdogModel());
        TChipModels::Install();
        TDevFile::Register(TKeypadModel::kDevice, new TKeypadModel());
    });
}
