/*
 * Serves the memory's SPI commands from a file. Exchange decodes command, 24-bit address and data,
 * and Access moves the bytes, opening and closing the file each time, so a file removed in between
 * is noticed at the next access. Only the mode register and the ignore-writes switch live in
 * memory. Peek and Poke share Access but pass by both of these.
 */
#include "TSramModel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TBoard.h"

namespace {
constexpr uint8_t kRead = 0x03, kWrite = 0x02, kReadMode = 0x05, kWriteMode = 0x01;
constexpr uint8_t kModeMask = 0xC0, kSequential = 0x40;
}  // namespace

// The caller closes the descriptor. A new or short file is extended with zero bytes and a longer
// one is cut to kSize.
int TSramModel::OpenStore() {
    const std::string path = TBoard::StatePath("sram.bin");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size != static_cast<off_t>(kSize)) {
        if (ftruncate(fd, kSize) != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

bool TSramModel::Access(bool write, uint32_t address, uint8_t* data, uint32_t n) {
    const int fd = OpenStore();
    if (fd < 0) return false;
    bool ok = true;
    // Sequential access wraps at the end of the array.
    for (uint32_t done = 0; done < n && ok;) {
        // 16 bytes at 131064 are moved as 8 bytes there and 8 at address 0.
        const uint32_t at = (address + done) % kSize;
        const uint32_t part = std::min(n - done, kSize - at);
        const ssize_t r = write ? pwrite(fd, data + done, part, at) : pread(fd, data + done, part, at);
        // An error or a short transfer ends the loop and makes the whole access fail.
        ok = r == static_cast<ssize_t>(part);
        done += part;
    }
    close(fd);
    return ok;
}

void TSramModel::Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) {
    if (tx.empty()) return;
    switch (tx[0]) {
        case kReadMode:
            // Byte 0 passes while the command is still being sent, so the answer begins at index
            // 1.
            for (size_t i = 1; i < rx.size(); ++i) rx[i] = m_modeReg;
            return;
        case kWriteMode:
            if (tx.size() > 1) m_modeReg = tx[1];
            return;
        case kRead:
        case kWrite: {
            // Command and address take four bytes; without a fifth there is no data to move.
            if (tx.size() <= 4) return;
            // Address bits above the array size drop out: 0x020005 reaches byte 5.
            const uint32_t address = ((uint32_t(tx[1]) << 16) | (uint32_t(tx[2]) << 8) | tx[3]) % kSize;
            uint32_t n = static_cast<uint32_t>(tx.size() - 4);
            // Outside sequential mode only the first data byte counts, and the rest of a read
            // stays 0.
            if ((m_modeReg & kModeMask) != kSequential) n = 1;
            if (tx[0] == kRead) {
                Access(false, address, rx.data() + 4, n);
            } else if (!m_ignoreWrites) {
                Access(true, address, const_cast<uint8_t*>(tx.data()) + 4, n);
            }
            return;
        }
        default:
            return;
    }
}

// The file is left alone, so the content outlasts a reset.
void TSramModel::OnReset() {
    m_modeReg = 0;
    m_ignoreWrites = false;
}

void TSramModel::SetModeRegister(uint8_t mode) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_modeReg = mode;
}

uint8_t TSramModel::ModeRegister() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_modeReg;
}

void TSramModel::SetIgnoreWrites(bool ignore) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_ignoreWrites = ignore;
}

bool TSramModel::Peek(uint32_t address, uint8_t* data, uint32_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    return address + n <= kSize && Access(false, address, data, n);
}

bool TSramModel::Poke(uint32_t address, const uint8_t* data, uint32_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Access takes one pointer type for both directions; when writing it only reads from data, so
    // the cast changes nothing of the caller's.
    return address + n <= kSize && Access(true, address, const_cast<uint8_t*>(data), n);
}
