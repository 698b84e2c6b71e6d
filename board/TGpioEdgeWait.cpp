/*
 * Blocks the caller until a GPIO line changes or another descriptor becomes readable. Open sets up
 * epoll on the value attribute or, on the host, inotify on a plain file, and Wait follows the same
 * choice. The wake descriptor belongs to the caller: it is neither read nor closed here, so it
 * stays ready until someone drains it.
 */
#include "TGpioEdgeWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include "TBoard.h"
#ifdef ZPK_HOST_BOARD
#include <sys/inotify.h>

#include <cstdio>
#include <fstream>
#endif

namespace {

#ifdef ZPK_HOST_BOARD
std::string FirstWordOf(const std::string& path) {
    std::ifstream in(path);
    std::string w;
    in >> w;
    return w;
}

// The level the watch last read, in ROOT/board/gpioN.seen: a check that
// writes a pulse waits for its first level to be seen before the second,
// since two writes before the watch looks read as no change at all.
void Seen(const std::string& dir, const std::string& level) {
    // A directory ending in "gpio/gpio91/" gives the name gpio91, with or without the last slash.
    const size_t end = dir.find_last_not_of('/');
    const size_t start = dir.find_last_of('/', end);
    const std::string name = dir.substr(start + 1, end - start);
    const std::string path = TBoard::StatePath((name + ".seen").c_str());
    {
        // Written aside and renamed, so a reader finds the old level or the new one, not an empty
        // file.
        std::ofstream out(path + ".new", std::ios::trunc);
        out << level << "\n";
    }
    (void)std::rename((path + ".new").c_str(), path.c_str());
}
#endif

}  // namespace

TGpioEdgeWait::TGpioEdgeWait() : m_wakeFd(-1), m_fd(-1), m_epoll(-1), m_first(true) {}

TGpioEdgeWait::~TGpioEdgeWait() { Close(); }

bool TGpioEdgeWait::Open(const std::string& unitDir, int wakeFd) {
    Close();
    m_dir = TBoard::Path(unitDir);
    m_wakeFd = wakeFd;
    m_first = true;
#ifdef ZPK_HOST_BOARD
    if (TBoard::IsHost()) return OpenHost();
#endif
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_fd = ::open((m_dir + "value").c_str(), O_RDONLY | O_CLOEXEC);
    epoll_event ev{};
    // Edge-triggered, since nothing here reads the value: a level-triggered wait would report the
    // same readiness again at once.
    ev.events = EPOLLPRI | EPOLLIN | EPOLLET;
    ev.data.fd = m_fd;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd;
    if (m_epoll < 0 || m_fd < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_fd, &ev) != 0 ||
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
        Close();
        return false;
    }
    return true;
}

bool TGpioEdgeWait::Wait() {
#ifdef ZPK_HOST_BOARD
    if (TBoard::IsHost()) return WaitHost();
#endif
    epoll_event got{};
    return epoll_wait(m_epoll, &got, 1, -1) == 1 && got.data.fd == m_fd;
}

void TGpioEdgeWait::Close() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_epoll >= 0) ::close(m_epoll);
    m_fd = -1;
    m_epoll = -1;
}

#ifdef ZPK_HOST_BOARD
bool TGpioEdgeWait::OpenHost() {
    m_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_fd < 0 || inotify_add_watch(m_fd, (m_dir + "value").c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        Close();
        return false;
    }
    // Read after the watch is set, so a write in between still leaves an event for a later wait.
    m_level = FirstWordOf(m_dir + "value");
    Seen(m_dir, m_level);
    return true;
}

bool TGpioEdgeWait::WaitHost() {
    if (m_first) {
        m_first = false;
        return true;
    }
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0) return false;
    char events[4096];
    // Drained before the value is read: a write after that read then raises a fresh event for the
    // next wait.
    while (::read(m_fd, events, sizeof(events)) > 0) {
    }
    std::ifstream in(m_dir + "value");
    if (!in) return false;
    std::string now;
    in >> now;
    // A writer that truncates first can be caught with the file empty; its write then raises
    // another event.
    if (now.empty()) return false;
    Seen(m_dir, now);
    if (now == m_level) return false;
    const bool rising = now != "0";
    // Kept even when the edge setting does not match: with "rising", the fall from 1 to 0 returns
    // false but must be stored, or the next 1 would look like no change.
    m_level = now;
    const std::string edge = FirstWordOf(m_dir + "edge");
    return edge == "both" || (edge == "rising" && rising) || (edge == "falling" && !rising);
}
#endif
