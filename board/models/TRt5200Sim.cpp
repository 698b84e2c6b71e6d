/*
 * Keeps the sensor's registers and makes a new sample when register 520 is read, at most one per
 * sample period if there is a clock. Construction defines the registers, applies the preset and
 * takes a first sample before the read hook is set. Apply can run again later; it restarts the
 * distance list but leaves the written period and the sequence number alone.
 */
#include "TRt5200Sim.h"

#include <cmath>

TRt5200Sim::TRt5200Sim(const PresetStruct& preset, std::function<std::uint32_t()> clockMs)
    : m_clockMs(std::move(clockMs)), m_map(1) {
    m_map.DefineRange(256, 32);
    m_map.Set(256, preset.cfgWord);
    m_map.Set(261, 50);
    m_map.DefineRange(288, 16);
    m_map.Define(304, 0);
    m_map.Define(309, 0);
    m_map.DefineRange(520, 7);
    Apply(preset);
    if (m_clockMs) m_lastSampleMs = m_clockMs();
    NextSample();
    m_map.OnRead([this](std::uint16_t reg, std::uint16_t) {
        // A frozen sensor skips the whole sample, so the distance stands still along with the
        // sequence number.
        if (reg != 520 || m_preset.frozenSequence) return;
        if (!m_clockMs) {
            NextSample();
            return;
        }
        const std::uint32_t now = m_clockMs();
        // The unsigned difference stays right when the millisecond counter wraps. A long pause
        // gives one sample, not a backlog.
        if (now - m_lastSampleMs >= SamplePeriodMs()) {
            m_lastSampleMs = now;
            NextSample();
        }
    });
}

void TRt5200Sim::Apply(const PresetStruct& preset) {
    m_preset = preset;
    m_map.AlsoAnswerAt(m_preset.answerAt248 ? 248 : 0);
    m_map.Define(530, m_preset.firmware);
    m_map.Define(800, m_preset.model);
    // Quarter degrees in two's complement: 20 gives 80, and -5 gives -20, stored as 65516.
    m_map.Set(525, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(m_preset.temperatureC * 4))));
    m_next = 0;
}

std::uint32_t TRt5200Sim::SamplePeriodMs() const {
    // Register 260 is the high word. The initial 0 and 50 give 250 ms; a written 0 counts as 1.
    const std::uint32_t period = (static_cast<std::uint32_t>(m_map.Register(260)) << 16) | m_map.Register(261);
    return period == 0 ? 5 : 5 * period;
}

void TRt5200Sim::NextSample() {
    m_map.Set(521, static_cast<std::uint16_t>(m_map.Register(521) + 1));
    if (!m_preset.distances.empty()) {
        m_map.Set(526, m_preset.distances[m_next % m_preset.distances.size()]);
        ++m_next;
    }
}

float TRt5200Sim::InchesPerCount(std::uint16_t model) {
    constexpr float kBase = 0.003384f;
    switch (model) {
        case 1000:
        case 1001:
        case 2000: return kBase;
        case 3000:
        case 3001: return 2 * kBase;
        case 4000:
        case 4001: return 4 * kBase;
        default: return 0.0f;
    }
}
