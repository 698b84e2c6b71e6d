/*
 * Carries out each transfer as lock, open, select the device address, one read or write, close,
 * unlock. Write and Read are thin entries to Transfer, which keeps that order. m_fd and m_isOpen
 * are shared by all callers of a bus, so OpenPort and ClosePort belong inside the lock.
 */
#include "TI2CDriver.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>

#include "QAssert.h"
#include "TDevFile.h"

namespace {
constexpr const char* kModule = "'TI2CDriver'";
}  // namespace

const char* const TI2CDriver::m_portPath[I2C_BUS_COUNT] = {"/dev/i2c-0", "/dev/i2c-1", "/dev/i2c-2"};

TI2CDriver::TI2CDriver(I2CNameT bus) : m_bus(bus), m_fd(-1), m_isOpen(0), m_lock(PTHREAD_MUTEX_INITIALIZER) {}

bool TI2CDriver::OpenPort(u8 address) {
    if (m_bus >= I2C_BUS_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    m_fd = TDevFile::Open(m_portPath[m_bus], O_RDWR);
    if (m_fd < 0) {
        Q_FAIL(kModule);
        return false;
    }
    // Set before the ioctl, because ClosePort does nothing while it is zero and the failure path
    // below relies on it.
    m_isOpen = 1;
    // Binds the descriptor to one device. The top bit is dropped, so 0xC8 selects 0x48.
    if (TDevFile::Ioctl(m_fd, I2C_SLAVE, reinterpret_cast<void*>(static_cast<unsigned long>(address & 0x7F))) < 0) {
        ClosePort();
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

void TI2CDriver::ClosePort() {
    if (m_isOpen) {
        TDevFile::Close(m_fd);
        m_fd = -1;
        m_isOpen = 0;
    }
}

bool TI2CDriver::Transfer(u8 address, u8* buffer, u32 n, bool read) {
    // Refused before the lock is taken, and without an assertion.
    if (buffer == nullptr || n > kMaxTransfer) return false;
    if (!Lock()) return false;
    bool ok = OpenPort(address);
    if (ok) {
        const ssize_t done = read ? TDevFile::Read(m_fd, buffer, n) : TDevFile::Write(m_fd, buffer, n);
        // A short transfer counts as a failure, even though some bytes have moved.
        ok = done == static_cast<ssize_t>(n);
        ClosePort();
    }
    Unlock();
    return ok;
}

bool TI2CDriver::Write(u8 address, const u8* buffer, u32 n) {
    return Transfer(address, const_cast<u8*>(buffer), n, false);
}

bool TI2CDriver::Read(u8 address, u8* buffer, u32 n) { return Transfer(address, buffer, n, true); }

bool TI2CDriver::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TI2CDriver::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}
