/*
 * Builds one process-wide set of chip models and connects it to the device seam. SPI models are
 * registered directly under their own paths, while I2C chips are attached to one of three bus
 * models, which route transfers by address. Install registers the buses last, once their chips are
 * attached, named and gated. The accessors return references into the same set, so a test inspects
 * or disturbs the very object the driver is talking to.
 */
#include "TChipModels.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "TDevFile.h"
#include "TEepromModel.h"
#include "TI2cAdcModel.h"
#include "TI2cBusModel.h"
#include "TI2cDacModel.h"
#include "TI2cExpanderModel.h"
#include "TModuleModel.h"
#include "TQuadDacModel.h"
#include "TSpiExpanderModel.h"
#include "TSramModel.h"
#include "TTempSensorModel.h"

namespace {

// The position in the array is the output number, and the addresses are not in rising order:
// output 1 is at 0x1B and output 2 at 0x1A.
constexpr uint8_t kDacAddresses[3] = {0x18, 0x1B, 0x1A};
constexpr uint8_t kAdcAddresses[2] = {0x48, 0x49};
constexpr uint8_t kExpanderAddresses[3] = {0x75, 0x74, 0x76};

struct Models {
    TI2cBusModel buses[3];
    TSramModel sram;
    TSpiExpanderModel expanders[2] = {TSpiExpanderModel(2), TSpiExpanderModel(3)};
    TQuadDacModel quadDac;
    TI2cDacModel dacs[2][3];   // [bus][output]
    TI2cAdcModel adcs[2][2];   // [bus][input]; bus 1 has input 0 only
    TEepromModel eeprom;
    TI2cExpanderModel i2cExpanders[3];
    TTempSensorModel temp;
};

// "i2c-1.0x48": the bus's node and the chip's address.
std::string ChipName(unsigned bus, uint8_t address) {
    // The longest result, with a ten-digit bus number, is 19 characters plus the terminator, so 24
    // bytes never truncate.
    char name[24];
    std::snprintf(name, sizeof(name), "i2c-%u.0x%02X", bus, address);
    return name;
}

// The set is built on first use, so an accessor works even before Install. It never moves, which
// keeps the pointers held by the buses valid.
Models& M() {
    static Models m;
    return m;
}

}  // namespace

void TChipModels::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        Models& m = M();
        TDevFile::Register("/dev/spidev0.2", &m.sram);
        TDevFile::Register("/dev/spidev1.0", &m.quadDac);
        TDevFile::Register("/dev/spidev1.1", &m.expanders[0]);
        TDevFile::Register("/dev/spidev1.2", &m.expanders[1]);
        for (unsigned b = 0; b < 2; ++b) {
            for (unsigned i = 0; i < 3; ++i) m.buses[b].Attach(kDacAddresses[i], &m.dacs[b][i]);
        }
        m.buses[I2C_BOARD].Attach(kAdcAddresses[0], &m.adcs[I2C_BOARD][0]);
        for (unsigned i = 0; i < 2; ++i) m.buses[I2C_MODULE].Attach(kAdcAddresses[i], &m.adcs[I2C_MODULE][i]);
        m.buses[I2C_MODULE].Attach(0x50, &m.eeprom);
        for (unsigned i = 0; i < 3; ++i) m.buses[I2C_MODULE].Attach(kExpanderAddresses[i], &m.i2cExpanders[i]);
        // An address needs to be unique only within its bus: 0x48 is used on all three.
        m.buses[I2C_TEMP].Attach(0x48, &m.temp);
        // Preset and state files: ROOT/board/chips/NAME.preset and .state.
        m.quadDac.SetStateName("spidev1.0");
        m.expanders[0].SetStateName("spidev1.1");
        m.expanders[1].SetStateName("spidev1.2");
        for (unsigned b = 0; b < 2; ++b) {
            for (unsigned i = 0; i < 3; ++i) m.dacs[b][i].SetStateName(ChipName(b, kDacAddresses[i]));
        }
        m.adcs[I2C_BOARD][0].SetStateName(ChipName(I2C_BOARD, kAdcAddresses[0]));
        for (unsigned i = 0; i < 2; ++i) m.adcs[I2C_MODULE][i].SetStateName(ChipName(I2C_MODULE, kAdcAddresses[i]));
        m.eeprom.SetStateName(ChipName(I2C_MODULE, 0x50));
        for (unsigned i = 0; i < 3; ++i) m.i2cExpanders[i].SetStateName(ChipName(I2C_MODULE, kExpanderAddresses[i]));
        m.temp.SetStateName(ChipName(I2C_TEMP, 0x48));
        // The module's initialised marker (EA pin 11) reads 1 until it is
        // configured as an output; its chips answer as the module model says.
        m.i2cExpanders[0].SetPullUps(0x0800);
        // SetGate takes no lock, so the gate is put in place before the bus is registered and can
        // be used.
        m.buses[I2C_MODULE].SetGate(&TModuleModel::Powered);
        TDevFile::Register("/dev/i2c-0", &m.buses[0]);
        TDevFile::Register("/dev/i2c-1", &m.buses[1]);
        TDevFile::Register("/dev/i2c-2", &m.buses[2]);
    });
}

// Attachments, file names and the expander's pull-ups are wiring, not chip state, and survive
// this.
void TChipModels::Reset() {
    Models& m = M();
    for (auto& b : m.buses) b.ResetCounters();
    m.sram.Reset();
    m.quadDac.Reset();
    for (auto& e : m.expanders) e.Reset();
    for (auto& bus : m.dacs)
        for (auto& d : bus) d.Reset();
    for (auto& bus : m.adcs)
        for (auto& a : bus) a.Reset();
    m.eeprom.Reset();
    for (auto& e : m.i2cExpanders) e.Reset();
    m.temp.Reset();
}

// An index out of range wraps instead of running past the array: bus 3 gives bus 0.
TI2cBusModel& TChipModels::I2cBus(unsigned bus) { return M().buses[bus % 3]; }
TSramModel& TChipModels::Sram() { return M().sram; }
TSpiExpanderModel& TChipModels::SpiExpander(unsigned index) { return M().expanders[index % 2]; }
TQuadDacModel& TChipModels::QuadDac() { return M().quadDac; }
TI2cDacModel& TChipModels::I2cDac(unsigned bus, unsigned output) { return M().dacs[bus % 2][output % 3]; }
// Bus 1 with input 1 returns a model that is attached to no bus, so no driver ever reaches it.
TI2cAdcModel& TChipModels::I2cAdc(unsigned bus, unsigned input) { return M().adcs[bus % 2][input % 2]; }
TEepromModel& TChipModels::ModuleEeprom() { return M().eeprom; }
TI2cExpanderModel& TChipModels::I2cExpander(unsigned index) { return M().i2cExpanders[index % 3]; }
TTempSensorModel& TChipModels::TempSensor() { return M().temp; }
