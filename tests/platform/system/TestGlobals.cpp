// The globals the system and idle objects reach, for tests that run those
// objects without the program's table of global instances.
#include <stdlib.h>

#include <string>

#include "Global.h"
#include "TBoardLayout.h"

namespace {
// Some constructors claim GPIO lines, so a board root must exist before them
// (initialisation follows the order of definition within this file).
const bool boardRootForGlobals = [] {
    static char dir[] = "/tmp/zpk-globals-XXXXXX";
    if (mkdtemp(dir) != nullptr) {
        TBoardLayout::Create(dir);
        setenv("ZPK_BOARD_ROOT", dir, 1);
    }
    return true;
}();
}  // namespace

TTimer timerG;
TLcdDriver lcdG;
TWdgDriver wdgG;
WdgExtDriver wdgExtG;

// Buses and memory reached by the system object's bring-up.
#include "TDiskManger.h"
#include "TNvDriver.h"
#include "TSpiDriver.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"
#include "TI2CDriver.h"
TI2CDriver i2cG[I2C_BUS_COUNT] = {TI2CDriver(I2C_BUS_0), TI2CDriver(I2C_BUS_1), TI2CDriver(I2C_BUS_2)};
TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
TSpiQuadChanDac spiDacG;
TNvDriver nvG;
TDiskManger diskG;

// Files started and kept up by the system object's bring-up.
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TSampleLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
TAlarmLog aLogG(sramG);
TDataLog dataLogG(sramG);
TEventLog eLogG(sramG);
TFileLog fLogG(sramG);
TSampleLog sLogG(sramG);

// Power management claims the backup-battery line at construction.
TPwrMgmtDriver pwrMgmtG;
