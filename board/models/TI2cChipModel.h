#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "TModelStateFile.h"

// One chip on a host I2C bus model. Write and Read are one transfer each
// (as a write or read on the i2c-dev node after I2C_SLAVE); returning false
// is a NACK. An absent chip never answers.
class TI2cChipModel {
public:
    virtual ~TI2cChipModel() {}
    bool Transfer(bool read, uint8_t* data, size_t n);
    // Back to the power-up state (present, no faults).
    void Reset();
    void SetPresent(bool present);
    bool Present();
    // Names the chip's preset and state files (ROOT/board/chips/NAME.*);
    // every chip takes "present=0|1".
    void SetStateName(const std::string& name);

protected:
    virtual bool OnWrite(const uint8_t* data, size_t n) = 0;
    virtual bool OnRead(uint8_t* data, size_t n) = 0;
    virtual void OnReset() = 0;
    virtual void Apply(const std::string& key, const std::string& value) {
        (void)key;
        (void)value;
    }
    virtual std::string Describe() { return std::string(); }

    std::mutex m_mutex;  // the chip's state, shared by driver threads and tests

private:
    bool m_present = true;
    TModelStateFile m_stateFile;
};
