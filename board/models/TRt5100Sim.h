#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "TModbusRegisterSim.h"
#include "TSmartSensorSim.h"

// The bus side of an RT5100 area-velocity sensor: the smart-sensor
// identity and boot (device id 128), its settings block 78-110, cycle
// times 64-65, a measurement started through 9935-9936 and busy at 9934
// for a number of polls, the measurement block 0-15 and data file 22 read
// with function 20.
class TRt5100Sim {
public:
    struct PresetStruct {
        std::uint16_t deviceId = 128;
        std::array<std::uint8_t, 6> serial{{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};
        std::uint16_t firmware = 215;
        std::uint16_t cycleTime1 = 1000;
        std::uint16_t cycleTime2 = 1000;
        float velocity = 1.5f;     // ft/s
        float temperature = 18;    // degrees Celsius
        float level = 8;           // inches
        float rawLevel = 8;
        float gain = 3;
        std::uint32_t measFlag = 1;
        std::uint16_t bestScale = 4;
        std::int16_t bins = -3;
        std::uint32_t busyPolls = 1;  // busy replies before the measurement is done
        bool neverReady = false;
        std::uint16_t fileRegisters = 300;
    };
    // clockMs: with it a measurement is busy for the time the written
    // settings give (cycle times 64-65, repeat count 90, delay 91), not
    // for a number of polls.
    explicit TRt5100Sim(const PresetStruct& preset, std::function<std::uint32_t()> clockMs = nullptr);

    // New readings and faults for a running sensor: its address and the
    // settings written stay.
    void Apply(const PresetStruct& preset);
    // Without supply the address given on the bus is forgotten.
    void PowerLost() { m_identity.PowerLost(1); }
    // Milliseconds one measurement takes with the settings written.
    std::uint32_t MeasurementMs() const;

    TModbusRegisterSim::Bytes Answer(const TModbusRegisterSim::Bytes& request);
    TModbusRegisterSim& Map() { return m_map; }
    const TModbusRegisterSim& Map() const { return m_map; }
    std::uint8_t Address() const { return m_identity.Address(); }
    std::uint32_t Measurements() const { return m_measurements; }
    // The file's byte i.
    static std::uint8_t FileByte(std::uint32_t i) { return static_cast<std::uint8_t>(i * 7 + 1); }

private:
    TModbusRegisterSim::Bytes FileRecords(const TModbusRegisterSim::Bytes& request);

    PresetStruct m_preset;
    TSmartSensorSim m_identity;
    TModbusRegisterSim m_map;
    std::function<std::uint32_t()> m_clockMs;
    std::uint32_t m_busyUntilMs = 0;
    std::uint32_t m_busyLeft = 0;
    std::uint32_t m_measurements = 0;
};
