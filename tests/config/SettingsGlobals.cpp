// The settings, the live program and the SRAM they reach, for tests that do
// not link the program's table of global instances.
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSpiDriver.h"
#include "TSramDriver.h"
#include "qpcpp.h"

TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
