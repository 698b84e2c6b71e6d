// The program's globals that the logging library reaches, for tests that
// run without the program's table of global instances, and the framework's
// application callbacks. Shared by every test of this directory: add
// further globals here, constructed as in the program.
#include "TEventLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSpiDriver.h"
#include "TSramDriver.h"
#include "TUSBDriver.h"
#include "qpcpp.h"

TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TUSBDriver usbG;
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
TEventLog eLogG(sramG);

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
