#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "TModbusRegisterSim.h"

// The bus side of an RT5200 ultrasonic level sensor: slave 1, silent at
// 248, a new distance sample (sequence number 521, temperature 525,
// distance counts 526) at each sample period written to 260-261.
class TRt5200Sim {
public:
    struct PresetStruct {
        std::uint16_t model = 1000;
        std::uint16_t firmware = 12;
        std::uint16_t cfgWord = 2145;
        float temperatureC = 20;
        // The distance counts of successive samples, taken in turn (0 is
        // no echo, a large count a spike).
        std::vector<std::uint16_t> distances = {2000};
        bool frozenSequence = false;
        bool answerAt248 = false;
    };
    // clockMs: the time that paces the samples; none takes a new sample at
    // every read.
    TRt5200Sim(const PresetStruct& preset, std::function<std::uint32_t()> clockMs = nullptr);

    // A new preset for a running sensor: what the bus wrote stays.
    void Apply(const PresetStruct& preset);

    TModbusRegisterSim::Bytes Answer(const TModbusRegisterSim::Bytes& request) { return m_map.Answer(request); }
    TModbusRegisterSim& Map() { return m_map; }
    const TModbusRegisterSim& Map() const { return m_map; }
    // The length of one distance count of a model (as the sensor's data
    // sheet gives it); 0 for a model it does not know.
    static float InchesPerCount(std::uint16_t model);
    // Milliseconds between samples as written (5 ms per count).
    std::uint32_t SamplePeriodMs() const;

private:
    void NextSample();

    PresetStruct m_preset;
    std::function<std::uint32_t()> m_clockMs;
    TModbusRegisterSim m_map;
    std::size_t m_next = 0;
    std::uint32_t m_lastSampleMs = 0;
};
