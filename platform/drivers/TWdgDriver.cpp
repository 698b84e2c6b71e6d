#include "TWdgDriver.h"

#include <fcntl.h>
#include <linux/watchdog.h>

#include "QAssert.h"
#include "TDevFile.h"

const char* const TWdgDriver::m_wdgDevName = "/dev/watchdog";

TWdgDriver::TWdgDriver() : m_fd(-1), m_bootStatus(-1) {}

bool TWdgDriver::Init() {
    m_fd = TDevFile::Open(m_wdgDevName, O_WRONLY);
    if (m_fd < 0) {
        Q_onAssert("'TWdgDriver'", __LINE__);
        return false;
    }
    int status = 0;
    if (TDevFile::Ioctl(m_fd, WDIOC_GETBOOTSTATUS, &status) < 0) {
        Q_onAssert("'TWdgDriver'", __LINE__);
    } else {
        m_bootStatus = status;
    }
    KeepWatchdogAlive();
    return true;
}

void TWdgDriver::KeepWatchdogAlive() {
    if (m_fd >= 0) {
        int dummy = 0;
        (void)TDevFile::Ioctl(m_fd, WDIOC_KEEPALIVE, &dummy);
    }
}

void TWdgDriver::CloseWdgAndReboot(bool letFire) {
    if (m_fd < 0) {
        return;
    }
    const char c = letFire ? '0' : 'V';
    (void)TDevFile::Write(m_fd, &c, 1);
    TDevFile::Close(m_fd);
    m_fd = -1;
}
