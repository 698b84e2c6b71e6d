#pragma once
#include <string>

#include "Types.h"

// One PWM channel through the kernel's sysfs PWM files (the LCD backlight,
// the status LED colours).
class TPwmDriver {
public:
    enum PwmUnitT { PWM_UNIT_0 = 0, PWM_UNIT_1 = 1 };   // pwmchip0, pwmchip8
    enum PwmChanT { PWM_CHAN_0 = 0, PWM_CHAN_1 = 1 };   // pwm0, pwm1
    enum PwmPolarityT { PWM_POLARITY_NORMAL = 0, PWM_POLARITY_INVERSED = 1 };

    TPwmDriver(PwmUnitT unit, PwmChanT channel, PwmPolarityT polarity, u64 frequencyHz, u32 dutyPercent);

    bool Open();
    bool ChangeDutyCycle(u32 percent);
    bool Start();
    bool Stop();
    bool IsStarted() const { return m_started != 0; }

    // Period in nanoseconds of the channel's frequency.
    u32 PeriodNs() const;
    const std::string& ChannelPath() const { return m_chanPath; }

private:
    bool SetEnable(const char* value);

    PwmUnitT m_unit;
    PwmChanT m_channel;
    PwmPolarityT m_polarity;
    u64 m_frequency;
    u32 m_dutyCycle;
    u8 m_started;
    std::string m_chipPath;
    std::string m_chanPath;
};
