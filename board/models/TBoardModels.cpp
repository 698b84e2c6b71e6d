#include "TBoardModels.h"

#include <mutex>

#include "TChipModels.h"
#include "TDevFile.h"
#include "TKeypadModel.h"
#include "TWatchdogModel.h"

void TBoardModels::InstallAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        static TWatchdogModel watchdog;
        TDevFile::Register("/dev/watchdog", &watchdog);
        TChipModels::Install();
        static TKeypadModel keypad;
        TDevFile::Register(TKeypadModel::kDevice, &keypad);
    });
}
