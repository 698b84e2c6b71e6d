#pragma once
#include <string>

// The seam for waiting on the edges of a GPIO line. On the unit the kernel's
// value attribute wakes an exceptional-condition wait on every edge, and
// once at the start since it has never been read. On the host the value is a
// plain file under the board root: it is watched for writes, and a level
// change that matches the line's edge setting counts as an edge, after the
// same first wake-up; each level it reads is noted in ROOT/board/gpioN.seen.
class TGpioEdgeWait {
public:
    TGpioEdgeWait();
    ~TGpioEdgeWait();
    TGpioEdgeWait(const TGpioEdgeWait&) = delete;
    TGpioEdgeWait& operator=(const TGpioEdgeWait&) = delete;

    // unitDir: the line's directory ("/sys/class/gpio/gpioN/"); a write to
    // wakeFd ends a wait. False when the wait cannot be set up.
    bool Open(const std::string& unitDir, int wakeFd);
    // Blocks until an edge (true), or a wake-up or failure (false).
    bool Wait();
    void Close();
    // The descriptor the wait watches; -1 when closed.
    int Fd() const { return m_fd; }

private:
#ifdef ZPK_HOST_BOARD
    bool OpenHost();
    bool WaitHost();
#endif
    std::string m_dir;
    int m_wakeFd;
    int m_fd;
    int m_epoll;
    bool m_first;
    std::string m_level;
};
