/*
 * Models the bubbler as a register map with two hooks that turn bus traffic into a list of command
 * codes. The write hook also moves the sensor to a newly written address and carries a user
 * calibration over to the level. The read hook needs the order of reads to recognise a level read.
 * Refuses only judges a request, so the caller must ask it before passing the request to Answer.
 */
#include "TRt5300Sim.h"

namespace {

// The first register each command writes, with its code.
struct TWrittenCode {
    std::uint16_t reg;
    std::uint8_t code;
};
const TWrittenCode kWrittenCodes[] = {{57, 1}, {62, 2}, {58, 4}, {64, 5}, {83, 6}, {82, 7}, {51, 23}};
constexpr std::uint16_t kRegLevel = 37;
constexpr std::uint16_t kRegUncalibrated = 60;
constexpr std::uint16_t kRegUserCal = 64;
constexpr std::uint8_t kCodeReadLevel = 10;

std::uint16_t RequestRegister(const TModbusRegisterSim::Bytes& r) {
    return r.size() >= 4 ? static_cast<std::uint16_t>((r[2] << 8) | r[3]) : 0xFFFF;
}

// Two characters per register, the first in the high byte.
void PutText(TModbusRegisterSim& m, std::uint16_t reg, const char* text, std::uint16_t regs) {
    // Text shorter than its field is padded with zeros: "POWERON" fills three registers, puts 'N'
    // in the high byte of the fourth (0x4E00) and leaves the other four 0.
    for (std::uint16_t k = 0; k < regs; ++k) {
        const char a = *text != 0 ? *text++ : 0;
        const char b = *text != 0 ? *text++ : 0;
        m.Set(static_cast<std::uint16_t>(reg + k),
              static_cast<std::uint16_t>((static_cast<std::uint8_t>(a) << 8) | static_cast<std::uint8_t>(b)));
    }
}

}  // namespace

TRt5300Sim::TRt5300Sim(const PresetStruct& p) : m_map(p.address), m_firstAddress(p.address) {
    m_map.TakeBroadcastWrites(true);
    m_map.DefineRange(0, 106);
    m_map.Define(256, 0);
    m_map.DefineRange(9919, 5);
    m_map.DefineRange(9980, 2);
    m_map.DefineRange(9992, 6);
    PutText(m_map, 0, "RT5300 BUBBLER", 12);
    PutText(m_map, 15, "POWERON", 8);
    ApplyReadings(p);
    m_map.Set(57, p.rate);
    m_map.Set(62, p.purgeEnable);
    m_map.Set(63, p.purgeInterval);
    m_map.SetF32(58, p.levelAdjustCm);
    m_map.SetF32(64, p.userCalCm);
    m_map.Set(9923, p.firmware);
    for (int i = 0; i < 3; ++i) m_map.Set(static_cast<std::uint16_t>(9992 + i), p.serial[i]);
    m_map.Set(9997, p.address);
    m_map.OnWrite([this](std::uint16_t reg, std::uint16_t) {
        if (reg == 9997) m_map.SetAddress(static_cast<std::uint8_t>(m_map.Register(9997)));
        for (const TWrittenCode& c : kWrittenCodes) {
            if (c.reg == reg) m_codes.push_back(c.code);
        }
        // A user calibration makes its value the level.
        if (reg == kRegUserCal) {
            // Both halves of the float are copied as raw words, so the word order stays as
            // written. Register 60 keeps the uncalibrated value.
            m_map.Set(kRegLevel, m_map.Register(kRegUserCal));
            m_map.Set(kRegLevel + 1, m_map.Register(kRegUserCal + 1));
        }
    });
    m_map.OnRead([this](std::uint16_t reg, std::uint16_t) {
        // Register 60 counts as a level read only straight after a read at 37: reads at 37, 60 add
        // code 10, while 37, 84, 60 add nothing.
        if (reg == kRegUncalibrated && m_lastRead == kRegLevel) m_codes.push_back(kCodeReadLevel);
        m_lastRead = reg;
    });
}

// Matches the request's start register against the failing code. With code 4 a write starting at
// 58 is refused and one at 62 is not; with code 10 only the read at 60 is, so the read at 37
// before it still gets its answer.
bool TRt5300Sim::Refuses(const TModbusRegisterSim::Bytes& request) const {
    if (m_failCode == 0 || request.size() < 4) return false;
    const std::uint16_t reg = RequestRegister(request);
    if (request[1] == 3) return m_failCode == kCodeReadLevel && reg == kRegUncalibrated;
    if (request[1] != 6 && request[1] != 16) return false;
    for (const TWrittenCode& c : kWrittenCodes) {
        if (c.reg == reg && c.code == m_failCode) return true;
    }
    return false;
}

void TRt5300Sim::ApplyReadings(const PresetStruct& p) {
    m_map.SetF32(kRegLevel, p.levelCm);
    // With level 25.4 and the default -1 both registers hold 25.4; an uncalibrated value of 0 is
    // taken as a real reading.
    m_map.SetF32(kRegUncalibrated, p.uncalibratedCm >= 0 ? p.uncalibratedCm : p.levelCm);
    m_failCode = p.failCode;
    m_map.Set32(84, p.status);
    m_map.Set(9995, p.deviceId);
}

void TRt5300Sim::PowerLost() {
    // The address the map answers at and the one shown in 9997 are separate and must change
    // together.
    m_map.SetAddress(m_firstAddress);
    m_map.Set(9997, m_firstAddress);
}
