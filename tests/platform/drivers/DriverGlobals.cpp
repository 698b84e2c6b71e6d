// The bus and memory globals the drivers use, for tests that do not link the
// program's table of global instances.
#include "TDiskManger.h"
#include "TFlowTotNvRam.h"
#include "TI2CDriver.h"
#include "TNvDriver.h"
#include "TSpiDriver.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"

TI2CDriver i2cG[I2C_BUS_COUNT] = {TI2CDriver(I2C_BUS_0), TI2CDriver(I2C_BUS_1), TI2CDriver(I2C_BUS_2)};
TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
TSpiQuadChanDac spiDacG;
TNvDriver nvG;
TDiskManger diskG;
TFlowTotNvRam flowNvRamG;

// The framework's callbacks; these tests never run its tick loop.
#include "qpcpp.h"
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
