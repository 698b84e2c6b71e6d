/*
 * Controls one PWM channel by writing text to its sysfs files. The constructor only builds the
 * paths; Open exports the channel if needed, programs and enables it, and from then on
 * ChangeDutyCycle is accepted. Start and Stop leave m_started alone, so the duty can still be
 * changed after Stop.
 */
#include "TPwmDriver.h"

#include "TSysfs.h"

namespace {
const char* const kChipPaths[] = {"/sys/class/pwm/pwmchip0/", "/sys/class/pwm/pwmchip8/"};
const char* const kChanNames[] = {"pwm0", "pwm1"};
}  // namespace

TPwmDriver::TPwmDriver(PwmUnitT unit, PwmChanT channel, PwmPolarityT polarity, u64 frequencyHz, u32 dutyPercent)
    : m_unit(unit),
      m_channel(channel),
      m_polarity(polarity),
      m_frequency(frequencyHz),
      m_dutyCycle(dutyPercent),
      m_started(0),
      m_chipPath(kChipPaths[unit == PWM_UNIT_1 ? 1 : 0]),
      m_chanPath(m_chipPath + kChanNames[channel == PWM_CHAN_1 ? 1 : 0] + "/") {}

u32 TPwmDriver::PeriodNs() const {
    if (m_frequency == 0) return 0;
    // Single precision, truncated, as the channel has always been set up.
    return static_cast<u32>(1000000000.0f / static_cast<float>(m_frequency));
}

bool TPwmDriver::Open() {
    // Exporting a channel twice fails, so its directory is looked for first.
    if (!TSysfs::Exists(m_chanPath) &&
        !TSysfs::Write(m_chipPath + "export", m_channel == PWM_CHAN_1 ? "1" : "0")) {
        return false;
    }
    std::string enable;
    if (!TSysfs::ReadLine(m_chanPath + "enable", enable)) return false;
    // The kernel refuses a polarity change while the channel is enabled.
    if (enable == "1" && !TSysfs::Write(m_chanPath + "enable", "0")) return false;
    if (!TSysfs::Write(m_chanPath + "polarity", m_polarity == PWM_POLARITY_INVERSED ? "inversed" : "normal")) return false;
    // The kernel refuses a period shorter than the current duty time, so the duty goes to 0 first.
    if (!TSysfs::Write(m_chanPath + "duty_cycle", "0")) return false;
    const u64 period = PeriodNs();
    if (!TSysfs::Write(m_chanPath + "period", std::to_string(period))) return false;
    if (!TSysfs::Write(m_chanPath + "duty_cycle", std::to_string(m_dutyCycle * period / 100))) return false;
    if (!TSysfs::Write(m_chanPath + "enable", "1")) return false;
    m_started = 1;
    return true;
}

bool TPwmDriver::ChangeDutyCycle(u32 percent) {
    if (!m_started || percent > 100) return false;
    // Multiplying before dividing keeps whole percents exact: at 1000 Hz the period is 1000000 ns,
    // and 40 percent writes 400000.
    const u64 period = PeriodNs();
    return TSysfs::Write(m_chanPath + "duty_cycle", std::to_string(percent * period / 100));
}

bool TPwmDriver::SetEnable(const char* value) {
    std::string now;
    if (!TSysfs::ReadLine(m_chanPath + "enable", now)) return false;
    if (now == value) return true;
    return TSysfs::Write(m_chanPath + "enable", value);
}

bool TPwmDriver::Start() { return SetEnable("1"); }

bool TPwmDriver::Stop() { return SetEnable("0"); }
