/*
 * Bridges two pseudo-terminals with a background thread. Open creates both, points the symlinks at
 * their slave sides and starts Pump, which polls the two masters and copies what arrives on one to
 * the other, offering the program's bytes to the tap first. The thread reads the tap and idle
 * functions without a lock, so set them before Open. Close stops and joins the thread before it
 * releases the descriptors.
 */
#include "TPtyHub.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool MakePty(int& master, int& slave, std::string& name) {
    char path[128];
    termios raw{};
    // Raw mode turns off echo and newline translation; with echo on, forwarded bytes would come
    // back to the hub as new input.
    cfmakeraw(&raw);
    if (openpty(&master, &slave, path, &raw, nullptr) != 0) return false;
    // Close-on-exec keeps the program that the board tool starts from inheriting the hub's
    // descriptors.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    name = path;
    return true;
}

bool Relink(const std::string& link, const std::string& target) {
    // symlink fails on an existing name, so a link from an earlier run has to go first.
    unlink(link.c_str());
    return symlink(target.c_str(), link.c_str()) == 0;
}

// Copies what one master reads to the other; false when the pty is gone.
bool Forward(int from, int to) {
    char buf[4096];
    const ssize_t n = read(from, buf, sizeof(buf));
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EIO;
    for (ssize_t off = 0; off < n;) {
        const ssize_t w = write(to, buf + off, static_cast<size_t>(n - off));
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return true;  // nobody is reading the other side: drop
        }
        off += w;
    }
    return true;
}

}  // namespace

TPtyHub::~TPtyHub() { Close(); }

// On failure, descriptors already opened stay with the object until Close or the destructor.
bool TPtyHub::Open(const std::string& programLink, const std::string& peerLink) {
    std::string progName, peerName;
    if (!MakePty(m_progMaster, m_progSlave, progName) || !MakePty(m_peerMaster, m_peerSlave, peerName)) {
        return false;
    }
    if (!Relink(programLink, progName) || !Relink(peerLink, peerName)) return false;
    m_stop = false;
    m_thread = std::thread(&TPtyHub::Pump, this);
    return true;
}

void TPtyHub::Pump() {
    while (!m_stop) {
        pollfd fds[2] = {{m_progMaster, POLLIN, 0}, {m_peerMaster, POLLIN, 0}};
        // The timeout also bounds how soon the loop notices m_stop; with an idle function it is
        // shorter, so that unprompted bytes go out promptly.
        const int r = poll(fds, 2, m_idle ? 20 : 100);
        if (m_idle) {
            std::vector<unsigned char> later;
            m_idle(later);
            if (!later.empty()) WriteAll(m_progMaster, later);
        }
        if (r <= 0) continue;
        if ((fds[0].revents & POLLIN) && !FromProgram()) break;
        if ((fds[1].revents & POLLIN) && !Forward(m_peerMaster, m_progMaster)) break;
    }
}

bool TPtyHub::FromProgram() {
    if (!m_tap) return Forward(m_progMaster, m_peerMaster);
    unsigned char buf[4096];
    const ssize_t n = read(m_progMaster, buf, sizeof(buf));
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EIO;
    const std::vector<unsigned char> bytes(buf, buf + n);
    std::vector<unsigned char> reply;
    const bool taken = m_tap(bytes, reply);
    // A tap that takes the bytes but leaves the reply empty swallows them: neither side gets
    // anything.
    const std::vector<unsigned char>& out = taken ? reply : bytes;
    WriteAll(taken ? m_progMaster : m_peerMaster, out);
    return true;
}

void TPtyHub::WriteAll(int to, const std::vector<unsigned char>& out) {
    for (size_t off = 0; off < out.size();) {
        const ssize_t w = write(to, out.data() + off, out.size() - off);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            break;  // nobody reads the other side: dropped
        }
        off += static_cast<size_t>(w);
    }
}

void TPtyHub::Close() {
    m_stop = true;
    // Closing first would let the thread poll descriptors that are gone or reused.
    if (m_thread.joinable()) m_thread.join();
    for (int* fd : {&m_progMaster, &m_progSlave, &m_peerMaster, &m_peerSlave}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}
