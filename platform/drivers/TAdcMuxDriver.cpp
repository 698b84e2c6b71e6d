/*
 * Turns the raw counts of eight ADC channels, read from sysfs text files, into engineering units.
 * Open switches a channel on and gives this instance its scale, Read averages raw readings, and
 * ReadEU applies the scale and a correction chosen by channel. The enable mask and the mutex are
 * shared by all instances, but gain and offset are not: an instance that skips Open can read a
 * channel another one opened, yet its ReadEU then works with gain 1 and offset 0.
 */
#include "TAdcMuxDriver.h"

#include <cstdlib>
#include <string>

#include "QAssert.h"
#include "TSysfs.h"
#include "TTimer.h"

namespace {
constexpr const char* kModule = "'TAdcMuxDriver'";
constexpr f32 kFullScaleCounts = 1024.0f;
constexpr u32 kAverageGapMs = 5;
}  // namespace

// The value that 1024 counts stand for, by channel number. Channel 1 has 2.5, so 512 counts give
// 2.5 / 1024 * 512 = 1.25.
const f32 TAdcMuxDriver::m_fullScaleValue[ADC_CHAN_COUNT] = {14.97f, 2.5f, 14.97f, 7.01f,
                                                            14.97f, 33.63f, 14.97f, 16.22f};
u8 TAdcMuxDriver::m_enabledMask = 0;
pthread_mutex_t TAdcMuxDriver::m_lock = PTHREAD_MUTEX_INITIALIZER;

TAdcMuxDriver::TAdcMuxDriver() {
    for (u32 i = 0; i < ADC_CHAN_COUNT; ++i) {
        m_gain[i] = 1.0f;
        m_offset[i] = 0.0f;
    }
}

bool TAdcMuxDriver::ValidChannel(u32 channel) {
    if (channel >= ADC_CHAN_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TAdcMuxDriver::WriteEnable(AdcMuxChanT channel, const char* value) {
    if (!TSysfs::Write(std::string(m_enChanPath) + std::to_string(channel) + "_en", value)) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TAdcMuxDriver::Open(AdcMuxChanT channel) {
    if (!ValidChannel(channel)) return false;
    const u8 bit = static_cast<u8>(1u << channel);
    if (!(m_enabledMask & bit) && !WriteEnable(channel, "1")) return false;
    // Each instance keeps its own scale, also for a channel that another
    // instance enabled first.
    const f32 gain = m_fullScaleValue[channel] / kFullScaleCounts;
    if (gain == 0.0f) {
        Q_FAIL(kModule);
        return false;
    }
    m_gain[channel] = gain;
    m_offset[channel] = m_fullScaleValue[channel] - gain * kFullScaleCounts;
    m_enabledMask |= bit;
    return true;
}

bool TAdcMuxDriver::Close(AdcMuxChanT channel) {
    if (!ValidChannel(channel)) return false;
    const u8 bit = static_cast<u8>(1u << channel);
    if (m_enabledMask & bit) {
        // On a failed write the bit and the scale stay as they were, so Close can be tried again.
        if (!WriteEnable(channel, "0")) return false;
        m_enabledMask &= static_cast<u8>(~bit);
    }
    m_gain[channel] = 1.0f;
    m_offset[channel] = 0.0f;
    return true;
}

bool TAdcMuxDriver::IsOpen(AdcMuxChanT channel) {
    if (!ValidChannel(channel)) return false;
    return (m_enabledMask & (1u << channel)) != 0;
}

bool TAdcMuxDriver::Read(AdcMuxChanT channel, u32& counts, AdcMuxSampTapT tap) {
    counts = 0;
    if (!IsOpen(channel) || tap > ADC_TAP_8) {
        Q_FAIL(kModule);
        return false;
    }
    if (!Lock()) return false;
    const std::string file = std::string(m_adcPath) + "in_voltage" + std::to_string(channel) + "_raw";
    u32 sum = 0;
    bool ok = true;
    // ADC_TAP_4 is 2, so four readings are taken: 400, 401, 403 and 404 sum to 1608, and 1608 >> 2
    // is 402. The mutex stays held through the gaps between them.
    for (u32 i = 0; i < (1u << tap); ++i) {
        std::string line;
        if (!TSysfs::ReadLine(file, line)) {
            // Leaves the loop instead of returning, so that Unlock still runs; counts keeps the 0
            // set on entry.
            ok = false;
            break;
        }
        sum += static_cast<u32>(std::strtoul(line.c_str(), nullptr, 10));
        if (tap > ADC_TAP_1) DelaySoft(kAverageGapMs);
    }
    Unlock();
    if (!ok) return false;
    counts = sum >> tap;
    return true;
}

f32 TAdcMuxDriver::ReadEU(AdcMuxChanT channel, u32 counts) {
    if (!ValidChannel(channel)) return 0.0f;
    if (counts == 0 && !Read(channel, counts, ADC_TAP_1)) {
        Q_FAIL(kModule);
        return 0.0f;
    }
    // Channel 0 at 512 counts gives 14.97 / 1024 * 512 = 7.485, and 6.785 after the 0.7 below is
    // taken off.
    f32 value = m_gain[channel] * static_cast<f32>(counts) + m_offset[channel];
    switch (channel) {
        case ADC_CHAN_0:
        case ADC_CHAN_2:
        case ADC_CHAN_4:
        case ADC_CHAN_6:
            value -= 0.7f;
            break;
        case ADC_CHAN_5:
            value += 0.7f;
            break;
        default:
            break;
    }
    return value;
}

bool TAdcMuxDriver::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TAdcMuxDriver::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}
