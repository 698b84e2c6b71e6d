#include "TBoardModels.h"

#include <mutex>

#include "TDevFile.h"
#include "TKeypadModel.h"
#include "TWatchdogModel.h"

void TBoardModels::InstallAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        static TWatchdogModel watchdog;
        TDevFile::Register("/dev/watchdog", &watchdog);
        static TKeypadModel keypad;
        TDevFile::Register(TKeypadModel::kDevice, &keypad);
    });
}
