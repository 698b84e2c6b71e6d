#include "TRt5300Sim.h"

namespace {

// Two characters per register, the first in the high byte.
void PutText(TModbusRegisterSim& m, std::uint16_t reg, const char* text, std::uint16_t regs) {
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
    });
}

void TRt5300Sim::ApplyReadings(const PresetStruct& p) {
    m_map.SetF32(37, p.levelCm);
    m_map.SetF32(60, p.levelCm);
    m_map.Set32(84, p.status);
    m_map.Set(9995, p.deviceId);
}

void TRt5300Sim::PowerLost() {
    m_map.SetAddress(m_firstAddress);
    m_map.Set(9997, m_firstAddress);
}
