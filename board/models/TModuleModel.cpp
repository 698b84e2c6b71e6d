/*
 * Decides whether the plug-in module's chips are present and powered, and resets them when power
 * arrives. Powered is polled: each call takes in preset changes, combines the plugged flag with
 * two expander pins and compares the result with the previous call. A change from off to on runs
 * OnPowerUp, which also fills a blank EEPROM. The state is one shared object behind a mutex.
 */
#include "TModuleModel.h"

#include <sys/stat.h>

#include <atomic>

#include "TBoard.h"
#include "TChipModels.h"
#include "TEepromModel.h"
#include "TI2cAdcModel.h"
#include "TI2cDacModel.h"
#include "TI2cExpanderModel.h"
#include "TSpiExpanderModel.h"

namespace {

struct State {
    std::mutex mutex;
    TModelStateFile presets;
    bool enabled = false;
    bool plugged = false;
    bool powered = false;
};

State& S() {
    static State s;
    return s;
}

uint16_t Crc16(const unsigned char* p, unsigned n) {
    // CRC-16 with the reflected polynomial 0xA001, start 0xFFFF, its two
    // bytes in the order the logger's table method gives them.
    uint16_t crc = 0xFFFF;
    for (unsigned i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        }
    }
    return static_cast<uint16_t>((crc >> 8) | (crc << 8));
}

void PutU16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

void TModuleModel::Enable(bool on) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.mutex);
    s.enabled = on;
    s.plugged = false;
    s.powered = false;
    s.presets.SetName("module");
    // Without this an unchanged preset file would be skipped, and the plugged flag cleared above
    // would stay false.
    s.presets.Forget();
}

void TModuleModel::DefaultRecord(unsigned char (&r)[45]) {
    for (auto& b : r) b = 0;
    r[18] = 1;
    const uint16_t ai[2] = {6400, 32000};  // ADC counts at 4 and 20 mA
    const uint16_t ao[2] = {735, 3355};    // DAC counts at 4 and 20 mA
    for (unsigned c = 0; c < 2; ++c) {
        PutU16(r + 25 + 4 * c, ai[0]);
        PutU16(r + 27 + 4 * c, ai[1]);
    }
    for (unsigned c = 0; c < 3; ++c) {
        PutU16(r + 33 + 4 * c, ao[0]);
        PutU16(r + 35 + 4 * c, ao[1]);
    }
    // Sealing comes last because the CRCs cover the counts written above.
    SealRecord(r);
}

void TModuleModel::SealRecord(unsigned char (&r)[45]) {
    // The order matters: the first CRC covers bytes 14 to 44 and is stored at 10, inside the 12
    // bytes that the second one covers.
    PutU16(r + 10, Crc16(r + 14, 31));
    PutU16(r + 12, Crc16(r, 12));
}

bool TModuleModel::Powered() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.mutex);
    // Until the module is enabled its chips count as powered, and neither preset nor pins are
    // looked at.
    if (!s.enabled) return true;
    s.presets.LoadPresets([&s](const std::string& key, const std::string& value) {
        if (key == "plugged") s.plugged = TModelStateFile::Number(value) != 0;
    });
    TSpiExpanderModel& logger = TChipModels::SpiExpander(1);
    const bool on = s.plugged && logger.PinLevel(5) && logger.PinLevel(4);
    if (on && !s.powered) OnPowerUp();
    s.powered = on;
    return on;
}

// Runs with the state mutex held by Powered, so nothing called from here may enter Powered or
// Enable again.
void TModuleModel::OnPowerUp() {
    for (unsigned i = 0; i < 3; ++i) TChipModels::I2cDac(TChipModels::I2C_MODULE, i).Reset();
    for (unsigned i = 0; i < 2; ++i) TChipModels::I2cAdc(TChipModels::I2C_MODULE, i).Reset();
    for (unsigned i = 0; i < 3; ++i) TChipModels::I2cExpander(i).Reset();
    TChipModels::ModuleEeprom().Reset();
    struct stat st {};
    if (stat(TBoard::StatePath("module_eeprom.bin").c_str(), &st) != 0) {
        unsigned char r[45];
        DefaultRecord(r);
        (void)TChipModels::ModuleEeprom().Poke(0, r, sizeof r);
    }
}
