/*
 * Reads the enclosure temperature from the chip under a mutex and keeps the latest result in an
 * atomic, so that it can be fetched without waiting for the bus.
 */
#include "temperatureSnsr.h"

#include <cmath>

#include "QAssert.h"
#include "TI2CDriver.h"

namespace {
constexpr const char* kModule = "'temperatureSnsr'";
}  // namespace

pthread_mutex_t temperatureSnsr::m_lock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<f32> temperatureSnsr::m_internalTempInC{0.0f};

f32 temperatureSnsr::ProcessTemp() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return NAN;
    }
    u8 data[2] = {};
    const bool ok = i2cG[I2C_BUS_2].Read(kAddress, data, 2) || i2cG[I2C_BUS_2].Read(kAddress, data, 2);
    f32 t = NAN;
    if (ok) {
        const u8 b = data[0];
        // Two's complement by hand: 0xFB gives -(4 + 1) = -5.
        t = (b & 0x80) ? -static_cast<f32>((~b & 127) + 1) : static_cast<f32>(b);
    }
    m_internalTempInC.store(t);
    if (pthread_mutex_unlock(&m_lock) != 0) Q_FAIL(kModule);
    return t;
}
