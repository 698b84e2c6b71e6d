#pragma once
#include <mutex>
#include <string>

#include "TModelStateFile.h"

// The RT5404 module on I2C bus 0 of the host board. Once the program's
// board turns it on (Enable), the module's chips answer only while the
// module is plugged in (ROOT/board/chips/module.preset "plugged=0|1"; a new
// board has none), its supply (SPI expander 1 pin 5) is on and its reset
// (pin 4) is released. Each power-up resets the chips, so the initialised
// marker reads 1 again until the program configures it. A module plugged
// while ROOT/board/module_eeprom.bin does not exist gets a valid record.
class TModuleModel {
public:
    static void Enable(bool on);
    // Whether the module's chips answer now.
    static bool Powered();
    // The record a new module carries: model 1, typical counts, both CRCs.
    static void DefaultRecord(unsigned char (&record)[45]);
    // Writes both CRCs of a record.
    static void SealRecord(unsigned char (&record)[45]);

private:
    static void OnPowerUp();
};
