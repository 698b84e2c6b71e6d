/*
 * Stands in for the kernel's I2C device node. Open counts users, Ioctl stores a slave address per
 * handle, and Read and Write look that address up and pass the bytes to Transfer, as each I2C_RDWR
 * message does with its own address. Transfer asks the gate, finds the chip and lets it answer; a
 * refusal becomes ENXIO.
 */
#include "TI2cBusModel.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>

#include "TI2cChipModel.h"

void TI2cBusModel::Attach(uint8_t address, TI2cChipModel* chip) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_chips[address] = chip;
}

TI2cChipModel* TI2cBusModel::Chip(uint8_t address) {
    std::lock_guard<std::mutex> g(m_mutex);
    const auto it = m_chips.find(address);
    return it == m_chips.end() ? nullptr : it->second;
}

// Call this without m_mutex held, because Chip locks it. The range test comes before the cast,
// which would otherwise turn address 0x148 into 0x48 and reach the wrong chip.
bool TI2cBusModel::Transfer(int, uint16_t address, bool read, uint8_t* data, size_t n) {
    if (m_gate != nullptr && !m_gate()) return false;
    TI2cChipModel* chip = address > 0x7F ? nullptr : Chip(static_cast<uint8_t>(address));
    return chip != nullptr && chip->Transfer(read, data, n);
}

int TI2cBusModel::Ioctl(int handle, unsigned long request, void* arg) {
    if (request == I2C_SLAVE || request == I2C_SLAVE_FORCE) {
        // For these requests the argument is the address itself, not a pointer to it.
        const unsigned long address = reinterpret_cast<unsigned long>(arg);
        if (address > 0x7F) {
            errno = EINVAL;
            return -1;
        }
        std::lock_guard<std::mutex> g(m_mutex);
        // Selecting an address with no chip succeeds; the failure shows at the first transfer.
        m_slave[handle] = static_cast<uint16_t>(address);
        return 0;
    }
    if (request == I2C_RDWR && arg != nullptr) {
        const auto* set = static_cast<i2c_rdwr_ioctl_data*>(arg);
        // Messages run in order and stop at the first refusal; those before it have already taken
        // effect on their chips.
        for (uint32_t i = 0; i < set->nmsgs; ++i) {
            const i2c_msg& m = set->msgs[i];
            if (!Transfer(handle, m.addr, (m.flags & I2C_M_RD) != 0, m.buf, m.len)) {
                errno = ENXIO;
                return -1;
            }
        }
        return static_cast<int>(set->nmsgs);
    }
    errno = ENOTTY;
    return -1;
}

ssize_t TI2cBusModel::Read(int handle, void* buf, size_t n) {
    uint16_t address;
    {
        // The lock covers only the lookup and must be released before Transfer, which takes it
        // again.
        std::lock_guard<std::mutex> g(m_mutex);
        const auto it = m_slave.find(handle);
        if (it == m_slave.end()) {
            errno = EINVAL;
            return -1;
        }
        address = it->second;
    }
    if (!Transfer(handle, address, true, static_cast<uint8_t*>(buf), n)) {
        errno = ENXIO;
        return -1;
    }
    return static_cast<ssize_t>(n);
}

ssize_t TI2cBusModel::Write(int handle, const void* buf, size_t n) {
    uint16_t address;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        const auto it = m_slave.find(handle);
        if (it == m_slave.end()) {
            errno = EINVAL;
            return -1;
        }
        address = it->second;
    }
    if (!Transfer(handle, address, false, static_cast<uint8_t*>(const_cast<void*>(buf)), n)) {
        errno = ENXIO;
        return -1;
    }
    return static_cast<ssize_t>(n);
}

bool TI2cBusModel::Open(int, int) {
    std::lock_guard<std::mutex> g(m_mutex);
    ++m_opens;
    if (m_opens > m_maxOpens) m_maxOpens = m_opens;
    return true;
}

void TI2cBusModel::Close(int handle) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Dropping the selection makes a later open with the same handle number choose its slave
    // again.
    m_slave.erase(handle);
    if (m_opens > 0) --m_opens;
}

unsigned TI2cBusModel::MaxConcurrentOpens() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_maxOpens;
}

void TI2cBusModel::ResetCounters() {
    std::lock_guard<std::mutex> g(m_mutex);
    // The peak restarts at the current number of opens, not at zero, since those handles are still
    // in use.
    m_maxOpens = m_opens;
}
