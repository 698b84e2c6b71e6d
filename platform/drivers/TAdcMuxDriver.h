#pragma once
#include <pthread.h>

#include "Types.h"

// The processor's ADC channels through the industrial-I/O sysfs files, with
// averaging and the conversion to engineering units.
class TAdcMuxDriver {
public:
    enum AdcMuxChanT { ADC_CHAN_0 = 0, ADC_CHAN_1, ADC_CHAN_2, ADC_CHAN_3,
                       ADC_CHAN_4, ADC_CHAN_5, ADC_CHAN_6, ADC_CHAN_7, ADC_CHAN_COUNT };
    enum AdcMuxSampTapT { ADC_TAP_1 = 0, ADC_TAP_2, ADC_TAP_4, ADC_TAP_8 };

    TAdcMuxDriver();

    bool Open(AdcMuxChanT channel);
    bool Close(AdcMuxChanT channel);
    bool IsOpen(AdcMuxChanT channel);
    // Sum of 2^tap readings shifted right by tap.
    bool Read(AdcMuxChanT channel, u32& counts, AdcMuxSampTapT tap);
    // counts 0 reads the channel once.
    f32 ReadEU(AdcMuxChanT channel, u32 counts);

    bool Lock();
    bool Unlock();

    static constexpr const char* m_adcPath = "/sys/bus/iio/devices/iio:device0/";
    static constexpr const char* m_enChanPath = "/sys/bus/iio/devices/iio:device0/scan_elements/in_voltage";
    static const f32 m_fullScaleValue[ADC_CHAN_COUNT];

private:
    bool ValidChannel(u32 channel);
    bool WriteEnable(AdcMuxChanT channel, const char* value);

    f32 m_gain[ADC_CHAN_COUNT];
    f32 m_offset[ADC_CHAN_COUNT];

    static u8 m_enabledMask;
    static pthread_mutex_t m_lock;
};
