#pragma once
#include <cstdint>
#include <vector>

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
        // What it measures before its user calibration (register 60); below
        // 0: the level.
        float uncalibratedCm = -1.0f;
        // A command code whose writes (or, for 10, whose level read) get no
        // answer; 0: none.
        std::uint8_t failCode = 0;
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
    // Whether a request is one the preset's failing code keeps unanswered.
    bool Refuses(const TModbusRegisterSim::Bytes& request) const;
    // The logger's command codes as the sensor saw them, in order: the
    // settings written (1 rate, 2 purge, 4 level adjust, 5 user calibration,
    // 6 manual purge, 7 calibration reset, 23 level adjust erased) and the
    // level read back (10).
    const std::vector<std::uint8_t>& Codes() const { return m_codes; }

    TModbusRegisterSim::Bytes Answer(const TModbusRegisterSim::Bytes& request) { return m_map.Answer(request); }
    TModbusRegisterSim& Map() { return m_map; }
    const TModbusRegisterSim& Map() const { return m_map; }

private:
    TModbusRegisterSim m_map;
    std::uint8_t m_firstAddress;
    std::uint8_t m_failCode = 0;
    std::uint16_t m_lastRead = 0;
    std::vector<std::uint8_t> m_codes;
};
