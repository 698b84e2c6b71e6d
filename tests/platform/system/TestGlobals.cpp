// The globals the system and idle objects reach, for tests that run those
// objects without the program's table of global instances.
#include "Global.h"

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
TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
TSpiQuadChanDac spiDacG;
TNvDriver nvG;
TDiskManger diskG;

// Files started and kept up by the system object's bring-up.
#include "TEventLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
TEventLog eLogG(sramG);
