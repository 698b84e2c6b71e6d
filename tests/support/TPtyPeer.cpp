/*
 * Opens a raw pseudo-terminal pair and links the unit's port path under the board root to the
 * slave side. Send and Receive then work on the master side, until Hangup or the destructor closes
 * it.
 */
#include "TPtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

TPtyPeer::TPtyPeer(const std::string& boardRoot, const char* unitPort) {
    char name[256];
    struct termios raw;
    cfmakeraw(&raw);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slaveName = name;
    const std::string link = boardRoot + unitPort;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(link).parent_path(), ec);
    // An existing link would make create_symlink fail, so the old one goes first.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(m_slaveName, link, ec);
}

TPtyPeer::~TPtyPeer() {
    if (m_master >= 0) close(m_master);
    if (m_slave >= 0) close(m_slave);
}

void TPtyPeer::Send(const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = write(m_master, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

std::vector<unsigned char> TPtyPeer::Receive(size_t n, int ms) {
    std::vector<unsigned char> out;
    while (out.size() < n) {
        struct pollfd p = {m_master, POLLIN, 0};
        // The time-out starts anew for each chunk, so slow but steady input can take longer than
        // ms in total.
        const int ready = poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        unsigned char buf[512];
        const ssize_t r = read(m_master, buf, sizeof(buf));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        // A read can bring more than was still wanted: asking for 3 bytes when 5 are waiting
        // returns 5.
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

void TPtyPeer::Hangup() {
    if (m_master >= 0) close(m_master);
    // Makes Ok() false and keeps the destructor from closing the descriptor twice.
    m_master = -1;
}
