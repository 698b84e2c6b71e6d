#pragma once
#include <string>

#include "TDevModel.h"

// The processor's watchdog on the host. The boot status comes from
// ROOT/board/watchdog_bootstatus (written by the board tool after a watchdog
// reset); kicks and closes are appended to ROOT/board/watchdog.log. Closing
// it with "0" leaves it armed: ROOT/board/watchdog_fired tells the board tool
// to restart the program as the watchdog would reset the unit.
class TWatchdogModel : public TDevModel {
public:
    int Ioctl(int handle, unsigned long request, void* arg) override;
    ssize_t Write(int handle, const void* buf, size_t n) override;
    void Close(int handle) override;

private:
    void Log(const std::string& line);
    char m_lastWrite = 0;
};
