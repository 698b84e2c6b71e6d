#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "TDevModel.h"
#include "TModelStateFile.h"

// A spidev node ("/dev/spidevB.C") on the host: keeps the device's mode,
// word size and speed as the kernel does, and hands each SPI_IOC_MESSAGE to
// the chip as one exchange with chip select held: the transmitted bytes of
// all transfers in order, the received bytes scattered back.
class TSpiDevModel : public TDevModel {
public:
    int Ioctl(int handle, unsigned long request, void* arg) override;

    // Back to the power-up state.
    void Reset();
    // Inspection for tests.
    uint32_t Messages();
    std::vector<uint32_t> LastTransferLengths();
    uint8_t Mode();
    uint32_t SpeedHz();
    // Names the chip's preset and state files (ROOT/board/chips/NAME.*).
    void SetStateName(const std::string& name);

protected:
    // tx and rx have the same length.
    virtual void Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) = 0;
    virtual void OnReset() = 0;
    virtual void Apply(const std::string& key, const std::string& value) {
        (void)key;
        (void)value;
    }
    virtual std::string Describe() { return std::string(); }

    std::mutex m_mutex;  // the chip's state, shared by driver threads and tests

private:
    int Message(const void* arg, size_t count);

    uint8_t m_mode = 0;
    uint8_t m_bits = 8;
    uint32_t m_speed = 500000;
    uint32_t m_messages = 0;
    std::vector<uint32_t> m_lastLengths;
    TModelStateFile m_stateFile;
};
