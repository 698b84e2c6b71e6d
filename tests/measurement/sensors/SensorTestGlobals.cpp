// The program's globals that the sensor drivers reach, for tests that run
// without the program's table of global instances, and the framework's
// application callbacks.
#include "TFlowTotNvRam.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSensorPwrDriver.h"
#include "TSpiDriver.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"
#include "qpcpp.h"

TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
TFlowTotNvRam flowNvRamG;
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
TSpiQuadChanDac spiDacG;

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
