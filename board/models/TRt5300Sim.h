#pragma once
#include <cstdint>

#include "TModbusRegisterSim.h"

// The bus side of an RT5300 bubbler: silent on broadcasts, it takes its
// address from a broadcast write of 9997 (247 from the logger) and then
// answers there; level (37-38, f32 cm) and status bits (84-85) preset.
class TRt5300Sim {
public:
    struct PresetStruct {
        std::uint16_t deviceId = 135;
        std::uint16_t firmware = 150;
        std::uint16_t serial[3] = {0x1122, 0x3344, 0x5566};
        float levelCm = 25.4f;
        std::uint32_t status = 0;
        std::uint16_t rate = 3;
        std::uint16_t purgeEnable = 1;
        std::uint16_t purgeInterval = 30;
        float levelAdjustCm = 0;
        float userCalCm = 0;
        std::uint8_t address = 1;  // before the logger gives it 247
    };
    explicit TRt5300Sim(const PresetStruct& preset);

    // New readings for a running sensor (level, status, device id): its
    // settings and address stay.
    void ApplyReadings(const PresetStruct& preset);
    // Without supply the sensor is back at its first address.
    void PowerLost();

    TModbusRegisterSim::Bytes Answer(const TModbusRegisterSim::Bytes& request) { return m_map.Answer(request); }
    TModbusRegisterSim& Map() { return m_map; }
    const TModbusRegisterSim& Map() const { return m_map; }

private:
    TModbusRegisterSim m_map;
    std::uint8_t m_firstAddress;
};
