#pragma once
#include <sys/types.h>

// A model of a device that the program drives through ioctl (i2c-dev, spidev,
// the watchdog, the keypad). On the host it answers, in the process, the same
// calls the driver makes on the unit. Each open gets its own handle, so a
// model can keep state per open (an I2C slave address, say).
class TDevModel {
public:
    virtual ~TDevModel() {}
    // False refuses the open (the device is absent).
    virtual bool Open(int handle, int flags) {
        (void)handle;
        (void)flags;
        return true;
    }
    // Returns what ioctl would; -1 with errno set on failure.
    virtual int Ioctl(int handle, unsigned long request, void* arg) = 0;
    virtual ssize_t Read(int handle, void* buf, size_t n);
    virtual ssize_t Write(int handle, const void* buf, size_t n);
    virtual void Close(int handle) { (void)handle; }
};
