/*
 * Keeps the EEPROM's bytes in a file that is opened anew for each access, so the content outlives
 * the process and Reset. Bus writes and reads go through m_pointer and wrap at the end; Poke and
 * Peek bypass the pointer.
 */
#include "TEepromModel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "TBoard.h"

bool TEepromModel::Access(bool write, uint32_t address, uint8_t* data, uint32_t n) {
    const std::string path = TBoard::StatePath("module_eeprom.bin");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    // A new or short file is filled up with erased bytes behind what it already holds: 8000 bytes
    // gain 192 of 0xFF.
    if (fstat(fd, &st) == 0 && st.st_size < static_cast<off_t>(kSize)) {
        const std::vector<uint8_t> erased(kSize - st.st_size, 0xFF);
        (void)!pwrite(fd, erased.data(), erased.size(), st.st_size);
    }
    bool ok = true;
    // Going byte by byte lets each address wrap: two bytes from 8191 land at 8191 and 0.
    for (uint32_t i = 0; i < n && ok; ++i) {
        const off_t at = (address + i) % kSize;
        ok = (write ? pwrite(fd, data + i, 1, at) : pread(fd, data + i, 1, at)) == 1;
    }
    close(fd);
    return ok;
}

// Two bytes alone only set the pointer, which is how a driver chooses where its next read starts.
bool TEepromModel::OnWrite(const uint8_t* data, size_t n) {
    if (n < 2) return false;
    m_pointer = ((uint32_t(data[0]) << 8) | data[1]) % kSize;
    if (n > 2 && !Access(true, m_pointer, const_cast<uint8_t*>(data) + 2, static_cast<uint32_t>(n - 2))) return false;
    m_pointer = (m_pointer + static_cast<uint32_t>(n - 2)) % kSize;
    return true;
}

bool TEepromModel::OnRead(uint8_t* data, size_t n) {
    if (!Access(false, m_pointer, data, static_cast<uint32_t>(n))) return false;
    m_pointer = (m_pointer + static_cast<uint32_t>(n)) % kSize;
    return true;
}

// Unlike a bus write, a range that crosses the end is refused, not wrapped.
bool TEepromModel::Poke(uint32_t address, const uint8_t* data, uint32_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    return address + n <= kSize && Access(true, address, const_cast<uint8_t*>(data), n);
}

bool TEepromModel::Peek(uint32_t address, uint8_t* data, uint32_t n) {
    std::lock_guard<std::mutex> g(m_mutex);
    return address + n <= kSize && Access(false, address, data, n);
}
