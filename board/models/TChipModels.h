#pragma once
#include <cstdint>

class TI2cBusModel;
class TSramModel;
class TSpiExpanderModel;
class TQuadDacModel;
class TI2cDacModel;
class TI2cAdcModel;
class TEepromModel;
class TI2cExpanderModel;
class TTempSensorModel;

// The host models of the chips on the unit's I2C and SPI buses, one set per
// process, registered for the buses' device paths:
//   "/dev/spidev0.2" SRAM; "/dev/spidev1.0" quad DAC; "/dev/spidev1.1" and
//   "/dev/spidev1.2" port expanders 0 (address 2) and 1 (address 3);
//   "/dev/i2c-1": DACs 0x18, 0x1B, 0x1A and ADC 0x48 of the I/O board;
//   "/dev/i2c-0": the module's EEPROM 0x50, expanders 0x75, 0x74, 0x76,
//   DACs 0x18, 0x1B, 0x1A and ADCs 0x48, 0x49;
//   "/dev/i2c-2": temperature sensor 0x48.
// Each chip also answers ROOT/board/chips/NAME.preset ("key=value" lines,
// applied when the file changes) and reports in ROOT/board/chips/NAME.state;
// NAME is "spidev1.1" for a SPI chip and "i2c-1.0x48" for an I2C chip.
// Presets: every I2C chip "present=0|1"; ADCs "counts=N", "not_ready=0|1";
// expanders "inputs=0xNNNN" (levels on input pins); temperature "celsius=N".
class TChipModels {
public:
    enum BusT { I2C_MODULE = 0, I2C_BOARD = 1, I2C_TEMP = 2 };

    static void Install();
    // Every model back to its power-up state (the file-backed memories keep
    // their content).
    static void Reset();

    static TI2cBusModel& I2cBus(unsigned bus);
    static TSramModel& Sram();
    static TSpiExpanderModel& SpiExpander(unsigned index);
    static TQuadDacModel& QuadDac();
    // Bus 1 (I/O board) or 0 (module); outputs 0-2.
    static TI2cDacModel& I2cDac(unsigned bus, unsigned output);
    // Bus 1: input 0; bus 0: inputs 0-1.
    static TI2cAdcModel& I2cAdc(unsigned bus, unsigned input);
    static TEepromModel& ModuleEeprom();
    // Expanders EA, EB, EC of the module.
    static TI2cExpanderModel& I2cExpander(unsigned index);
    static TTempSensorModel& TempSensor();
};
