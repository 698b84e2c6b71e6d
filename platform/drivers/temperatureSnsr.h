#pragma once
#include <pthread.h>

#include <atomic>

#include "Types.h"

// The enclosure temperature sensor on I2C bus 2: whole degrees Celsius;
// NaN when the chip cannot be read.
class temperatureSnsr {
public:
    static f32 ProcessTemp();
    static f32 GetInternalCompartmentTemp() { return m_internalTempInC.load(); }

    static constexpr u8 kAddress = 0x48;

private:
    static pthread_mutex_t m_lock;
    static std::atomic<f32> m_internalTempInC;
};
