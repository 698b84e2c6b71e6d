// The bus and chip globals the link and power drivers use, for tests that do
// not link the program's table of global instances.
#include "TI2CDriver.h"
#include "TSpiDriver.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"

TI2CDriver i2cG[I2C_BUS_COUNT] = {TI2CDriver(I2C_BUS_0), TI2CDriver(I2C_BUS_1), TI2CDriver(I2C_BUS_2)};
TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
TSpiQuadChanDac spiDacG;
