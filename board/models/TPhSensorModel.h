#pragma once
#include <cstdint>
#include <vector>

#include "TSmartSensorSim.h"

// A simulated pH sensor: the smart-sensor identity plus the measurement
// block, the settings block and the calibration registers. Successive
// measurement reads go through the given readings; each write of the
// calibration function takes the next of the scripted next states.
class TPhSensorModel {
public:
    static constexpr std::uint16_t kRegPh = 1;
    static constexpr std::uint16_t kRegTemp = 4;
    static constexpr std::uint16_t kRegCalFunc = 12;
    static constexpr std::uint16_t kRegNextState = 13;
    static constexpr std::uint16_t kRegMains = 69;
    static constexpr std::uint16_t kRegResult = 52;

    TPhSensorModel(std::uint16_t deviceId, const std::vector<std::uint8_t>& serial);

    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);
    void PowerLost() { m_sim.PowerLost(1); }

    void SetPh(float ph) { m_readings.assign(1, ph); }
    void SetReadings(const std::vector<float>& readings) { m_readings = readings; }
    void SetTemperature(float celsius);
    void SetNextStates(const std::vector<std::uint16_t>& states) { m_nextStates = states; }
    // The result of the sensor's last calibration (2 ok, 3-9 why not).
    void SetResultStatus(std::uint16_t status) { m_sim.SetRegister(kRegResult, status); }
    void SetFloat(std::uint16_t reg, float value);
    float GetFloat(std::uint16_t reg) const;

    std::uint32_t MeasurementReads() const { return m_measureReads; }
    // The calibration function codes written, in order.
    const std::vector<std::uint16_t>& Codes() const { return m_codes; }
    TSmartSensorSim& Sim() { return m_sim; }

private:
    TSmartSensorSim m_sim;
    std::vector<float> m_readings;
    std::vector<std::uint16_t> m_nextStates;
    std::vector<std::uint16_t> m_codes;
    std::uint32_t m_measureReads = 0;
    std::uint32_t m_nextStateIdx = 0;
};
