#pragma once
#include <cstdint>
#include <map>
#include <mutex>

#include "TDevModel.h"

class TI2cChipModel;

// An i2c-dev node ("/dev/i2c-N") on the host: each open selects a slave
// with I2C_SLAVE; reads and writes (and I2C_RDWR messages) go to the chip
// registered at that address. No chip, or an absent one, is a NACK.
class TI2cBusModel : public TDevModel {
public:
    void Attach(uint8_t address, TI2cChipModel* chip);
    TI2cChipModel* Chip(uint8_t address);
    // While the gate answers false no chip answers (a module switched off).
    void SetGate(bool (*gate)()) { m_gate = gate; }

    // The most opens of the node at one time (a bus driver opens it for one
    // transfer at a time).
    unsigned MaxConcurrentOpens();
    void ResetCounters();

    bool Open(int handle, int flags) override;
    int Ioctl(int handle, unsigned long request, void* arg) override;
    ssize_t Read(int handle, void* buf, size_t n) override;
    ssize_t Write(int handle, const void* buf, size_t n) override;
    void Close(int handle) override;

private:
    bool Transfer(int handle, uint16_t address, bool read, uint8_t* data, size_t n);

    bool (*m_gate)() = nullptr;
    std::mutex m_mutex;
    std::map<uint8_t, TI2cChipModel*> m_chips;
    std::map<int, uint16_t> m_slave;  // per open: the selected address
    unsigned m_opens = 0;
    unsigned m_maxOpens = 0;
};
