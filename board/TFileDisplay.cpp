/*
 * Backs the display with a shared mapping of a file on the host board; other builds get null from
 * Create. Open brings the file to full size before mapping it, and Close undoes either half, so it
 * also clears up after an Open that failed midway.
 */
#include "TFileDisplay.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TBoard.h"

TLcdDisplay* TFileDisplay::Create() {
#ifdef ZPK_HOST_BOARD
    return new TFileDisplay();
#else
    return nullptr;
#endif
}

#ifdef ZPK_HOST_BOARD
std::string TFileDisplay::FilePath() { return TBoard::StatePath("lcd.fb"); }

bool TFileDisplay::Open() {
    if (m_address != nullptr) return true;
    m_fd = ::open(FilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return false;
    struct stat st;
    // 240 x 320 x 2 is 153600 bytes; a file already that size keeps its last picture.
    if (fstat(m_fd, &st) != 0 || (static_cast<uint32_t>(st.st_size) != kBytes && ftruncate(m_fd, kBytes) != 0)) {
        Close();
        return false;
    }
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        Close();
        return false;
    }
    m_address = static_cast<uint8_t*>(p);
    return true;
}

void TFileDisplay::Close() {
    if (m_address != nullptr) {
        munmap(m_address, kBytes);
        m_address = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
#endif
