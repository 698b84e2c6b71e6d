/*
 * Wraps a smart-sensor simulator and scripts what changes between requests. Answer puts the next
 * reading into the registers before the inner simulator replies, then advances the scripts only if
 * there was a reply. A refused frame therefore uses up neither a reading nor a calibration state.
 */
#include "TPhSensorModel.h"

#include <cstring>

namespace {

constexpr std::uint16_t kMeasureRegs = 104;  // 0-103: measurement and settings blocks
constexpr std::uint16_t kClockFirst = 9980;
constexpr std::uint16_t kClockLast = 9990;

}  // namespace

TPhSensorModel::TPhSensorModel(std::uint16_t deviceId, const std::vector<std::uint8_t>& serial)
    : m_sim(deviceId, 0, serial, 112, 1), m_readings{7.0f} {
    for (std::uint16_t r = 0; r < kMeasureRegs; ++r) m_sim.Define(r, 0, true);
    for (std::uint16_t r = kClockFirst; r <= kClockLast; ++r) m_sim.Define(r, 0, true);
    m_sim.Define(9955, 0, true);
    m_sim.Define(9957, 0, false);
    m_sim.Define(9958, 0, false);
    m_sim.Define(9959, 0, true);
    m_sim.Define(15, 25, true);
    SetTemperature(20.0f);
}

// 7.0 is 0x40E00000, so reg gets 0x0000 and the next register 0x40E0.
void TPhSensorModel::SetFloat(std::uint16_t reg, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_sim.SetRegister(reg, static_cast<std::uint16_t>(bits & 0xFFFF));  // low word first
    m_sim.SetRegister(static_cast<std::uint16_t>(reg + 1), static_cast<std::uint16_t>(bits >> 16));
}

float TPhSensorModel::GetFloat(std::uint16_t reg) const {
    const std::uint32_t bits = static_cast<std::uint32_t>(m_sim.Register(reg)) |
                               (static_cast<std::uint32_t>(m_sim.Register(static_cast<std::uint16_t>(reg + 1))) << 16);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void TPhSensorModel::SetTemperature(float celsius) { SetFloat(kRegTemp, celsius); }

std::vector<std::uint8_t> TPhSensorModel::Answer(const std::vector<std::uint8_t>& request) {
    // Only a read that starts at register 0 counts as a measurement; one starting at the pH
    // register itself does not advance the readings.
    const bool measureRead = request.size() == 8 && request[0] == m_sim.Address() && request[1] == 3 &&
                             request[2] == 0 && request[3] == 0;
    if (measureRead && !m_readings.empty()) {
        // The readings repeat in a circle: 7 and 4 give 7, 4, 7 on three answered reads.
        SetFloat(kRegPh, m_readings[m_measureReads % m_readings.size()]);
    }
    std::vector<std::uint8_t> reply = m_sim.Answer(request);
    if (reply.empty()) return reply;
    if (measureRead) ++m_measureReads;
    const bool calWrite = request.size() >= 4 && request[1] == 6 && request[2] == 0 && request[3] == kRegCalFunc;
    if (calWrite && request.size() >= 6) m_codes.push_back(static_cast<std::uint16_t>((request[4] << 8) | request[5]));
    if (calWrite && m_nextStateIdx < m_nextStates.size()) {
        // Set after the reply is built, so a later read sees it. Once the list is used up the
        // register is left alone.
        m_sim.SetRegister(kRegNextState, m_nextStates[m_nextStateIdx++]);
    }
    return reply;
}
