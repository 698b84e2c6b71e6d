/*
 * Plays the ioctl side of a spidev node. Ioctl serves the settings from fields and hands message
 * requests to Message, which joins the transfers into one run of bytes, lets the derived chip's
 * Exchange fill a reply of equal length and deals it back out. Message runs with m_mutex held, and
 * so do the Apply, Exchange and Describe calls it makes; these must not call a method that locks
 * it, since the mutex is not recursive.
 */
#include "TSpiDevModel.h"

#include <linux/spi/spidev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

int TSpiDevModel::Ioctl(int, unsigned long request, void* arg) {
    if (arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    switch (request) {
        case SPI_IOC_RD_MODE:
            *static_cast<uint8_t*>(arg) = m_mode;
            return 0;
        case SPI_IOC_WR_MODE:
            m_mode = *static_cast<uint8_t*>(arg);
            return 0;
        case SPI_IOC_RD_BITS_PER_WORD:
            *static_cast<uint8_t*>(arg) = m_bits;
            return 0;
        case SPI_IOC_WR_BITS_PER_WORD:
            m_bits = *static_cast<uint8_t*>(arg);
            return 0;
        case SPI_IOC_RD_MAX_SPEED_HZ:
            *static_cast<uint32_t*>(arg) = m_speed;
            return 0;
        case SPI_IOC_WR_MAX_SPEED_HZ:
            m_speed = *static_cast<uint32_t*>(arg);
            return 0;
        default:
            break;
    }
    // A message request encodes its size, which grows with the number of transfers, so it cannot
    // be a case label. Dividing that size by the struct size gives the count.
    if (_IOC_TYPE(request) == SPI_IOC_MAGIC && _IOC_NR(request) == 0 && _IOC_DIR(request) == _IOC_WRITE &&
        _IOC_SIZE(request) % sizeof(spi_ioc_transfer) == 0) {
        return Message(arg, _IOC_SIZE(request) / sizeof(spi_ioc_transfer));
    }
    errno = ENOTTY;
    return -1;
}

int TSpiDevModel::Message(const void* arg, size_t count) {
    const auto* xfers = static_cast<const spi_ioc_transfer*>(arg);
    std::vector<uint8_t> tx, rx;
    m_lastLengths.clear();
    for (size_t i = 0; i < count; ++i) {
        const auto* src = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(xfers[i].tx_buf));
        // A transfer without a transmit buffer still clocks len bytes, sent as zeros.
        for (uint32_t k = 0; k < xfers[i].len; ++k) tx.push_back(src != nullptr ? src[k] : 0);
        m_lastLengths.push_back(xfers[i].len);
    }
    // Bytes the chip does not fill read as 0.
    rx.assign(tx.size(), 0);
    ++m_messages;
    // Loaded before the exchange so that preset values can shape this very reply.
    m_stateFile.LoadPresets([this](const std::string& key, const std::string& value) { Apply(key, value); });
    Exchange(tx, rx);
    const std::string state = Describe();
    if (!state.empty()) m_stateFile.Save(state);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        auto* dst = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(xfers[i].rx_buf));
        if (dst != nullptr) std::memcpy(dst, rx.data() + at, xfers[i].len);
        // Moves on even when a transfer has no receive buffer. After a 4-byte command, a 2-byte
        // read takes its data from rx[4].
        at += xfers[i].len;
    }
    return static_cast<int>(tx.size());
}

void TSpiDevModel::Reset() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mode = 0;
    m_bits = 8;
    m_speed = 500000;
    m_messages = 0;
    m_lastLengths.clear();
    m_stateFile.Forget();
    OnReset();
}

void TSpiDevModel::SetStateName(const std::string& name) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_stateFile.SetName(name);
}

uint32_t TSpiDevModel::Messages() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_messages;
}

std::vector<uint32_t> TSpiDevModel::LastTransferLengths() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_lastLengths;
}

uint8_t TSpiDevModel::Mode() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_mode;
}

uint32_t TSpiDevModel::SpeedHz() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_speed;
}
