/*
 * Keeps the watchdog's effects in state files: the boot status is read from one, kicks and closes
 * are logged, and an armed close leaves a fired mark.
 */
#include "TWatchdogModel.h"

#include <linux/watchdog.h>

#include <cerrno>
#include <fstream>

#include "TBoard.h"

int TWatchdogModel::Ioctl(int, unsigned long request, void* arg) {
    if (request == WDIOC_GETBOOTSTATUS) {
        int status = 0;
        std::ifstream in(TBoard::StatePath("watchdog_bootstatus"));
        // A missing or unreadable file counts as status 0.
        if (!(in >> status)) status = 0;
        *static_cast<int*>(arg) = status;
        return 0;
    }
    if (request == WDIOC_KEEPALIVE) {
        Log("kick");
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

ssize_t TWatchdogModel::Write(int, const void* buf, size_t n) {
    // Only the last byte of the latest non-empty write matters: "V" followed by "1" is armed
    // again.
    if (n > 0) m_lastWrite = static_cast<const char*>(buf)[n - 1];
    return static_cast<ssize_t>(n);
}

void TWatchdogModel::Close(int) {
    if (m_lastWrite == 'V') {
        Log("close disarmed");
    } else {
        Log("close armed");
        std::ofstream(TBoard::StatePath("watchdog_fired")) << "1\n";
    }
    // Cleared so that an earlier "V" cannot disarm the next close.
    m_lastWrite = 0;
}

void TWatchdogModel::Log(const std::string& line) {
    std::ofstream(TBoard::StatePath("watchdog.log"), std::ios::app) << line << "\n";
}
