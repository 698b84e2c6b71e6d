#pragma once
#include <pthread.h>

#include "Types.h"

enum I2CNameT { I2C_BUS_0 = 0, I2C_BUS_1 = 1, I2C_BUS_2 = 2, I2C_BUS_COUNT = 3 };

// One I2C bus. The device is opened for every transfer and closed after it,
// under the bus mutex, so transfers from different threads never interleave
// and no descriptor stays open between them.
class TI2CDriver {
public:
    explicit TI2CDriver(I2CNameT bus);
    TI2CDriver(const TI2CDriver&) = delete;
    TI2CDriver& operator=(const TI2CDriver&) = delete;

    // One write or read of n bytes (up to 255) at the 7-bit address.
    bool Write(u8 address, const u8* buffer, u32 n);
    bool Read(u8 address, u8* buffer, u32 n);

    bool OpenPort(u8 address);
    void ClosePort();
    bool Lock();
    bool Unlock();

    I2CNameT Bus() const { return m_bus; }

    static constexpr u32 kMaxTransfer = 255;
    static const char* const m_portPath[I2C_BUS_COUNT];

private:
    bool Transfer(u8 address, u8* buffer, u32 n, bool read);

    I2CNameT m_bus;
    int m_fd;
    u8 m_isOpen;
    pthread_mutex_t m_lock;
};

extern TI2CDriver i2cG[I2C_BUS_COUNT];
