/*
 * Turns text lines from a FIFO, such as "tap NAME", into the input events of a Linux keypad. Read
 * does all the work in the reader's thread: it runs due releases and repeats, hands out queued
 * events, or else polls the FIFO until the next deadline. Lines go through HandleLine to Press and
 * Release, which queue events with Emit. The helpers expect m_lock to be held; Close uses an
 * eventfd to wake a Read that is blocked.
 */
#include "TKeypadModel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "TBoard.h"
#include "TKeyNames.h"

namespace {

// Deadlines use the monotonic clock, so setting the system time neither delays nor triggers a
// repeat.
struct timespec Now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

struct timespec After(const struct timespec& t, int ms) {
    struct timespec r = t;
    r.tv_sec += ms / 1000;
    r.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Keeps the nanoseconds below one second: 0.9 s plus 250 ms becomes 1 s and 150000000 ns.
    if (r.tv_nsec >= 1000000000L) {
        r.tv_nsec -= 1000000000L;
        ++r.tv_sec;
    }
    return r;
}

long MsUntil(const struct timespec& t) {
    const struct timespec n = Now();
    // Less than a millisecond left rounds to 0; Read then polls without waiting and goes round
    // again until the deadline is due.
    const long ms = (t.tv_sec - n.tv_sec) * 1000L + (t.tv_nsec - n.tv_nsec) / 1000000L;
    return ms < 0 ? 0 : ms;
}

bool Due(const struct timespec& t) {
    const struct timespec n = Now();
    return n.tv_sec > t.tv_sec || (n.tv_sec == t.tv_sec && n.tv_nsec >= t.tv_nsec);
}

}  // namespace

TKeypadModel::TKeypadModel() {}

std::string TKeypadModel::FifoPath() { return TBoard::StatePath("keypad"); }

// Known names win; otherwise the whole text must be a decimal code below KEY_MAX, so "5x" gives
// -1.
int TKeypadModel::CodeOf(const std::string& name) {
    const int named = TKeyNames::CodeOf(name);
    if (named >= 0) return named;
    char* end = nullptr;
    const long v = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && end != nullptr && *end == '\0' && v >= 0 && v < KEY_MAX) return static_cast<int>(v);
    return -1;
}

bool TKeypadModel::Open(int, int) {
    std::lock_guard<std::mutex> g(m_lock);
    const std::string path = FifoPath();
    // The FIFO stays open across Close and is replaced only when the state path has changed.
    if (path != m_fifoPath || m_fifo < 0) {
        if (m_fifo >= 0) ::close(m_fifo);
        m_fifo = -1;
        struct stat st;
        if (stat(path.c_str(), &st) != 0 && mkfifo(path.c_str(), 0620) != 0) return false;
        // Read-write, so that the FIFO never reports end-of-file while no
        // writer is attached, and a writer's open never blocks.
        m_fifo = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_fifo < 0) return false;
        m_fifoPath = path;
    }
    if (m_wake < 0) m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) return false;
    m_open = true;
    // Keys and events of an earlier session are dropped, so a new reader does not begin with a key
    // held down.
    m_held = -1;
    m_tapCode = -1;
    m_partial.clear();
    m_pending.clear();
    return true;
}

int TKeypadModel::Ioctl(int, unsigned long request, void* arg) {
    std::lock_guard<std::mutex> g(m_lock);
    int* rep = static_cast<int*>(arg);
    if (request == EVIOCSREP) {
        // The array holds the delay first, then the period, both in milliseconds.
        m_delayMs = rep[0];
        m_periodMs = rep[1];
        return 0;
    }
    if (request == EVIOCGREP) {
        rep[0] = m_delayMs;
        rep[1] = m_periodMs;
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

void TKeypadModel::Emit(unsigned short type, unsigned short code, int value) {
    struct input_event ev;
    std::memset(&ev, 0, sizeof(ev));
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    ev.input_event_sec = tv.tv_sec;
    ev.input_event_usec = tv.tv_usec;
    ev.type = type;
    ev.code = code;
    ev.value = value;
    m_pending.push_back(ev);
}

void TKeypadModel::Press(int code) {
    // A repeated press must not restart the repeat delay or queue a second key-down.
    if (m_held == code) return;  // already down
    Emit(EV_KEY, static_cast<unsigned short>(code), 1);
    Emit(EV_SYN, SYN_REPORT, 0);
    // Only the latest key repeats; pressing another one takes the repeat over.
    m_held = code;
    m_nextRepeat = After(Now(), m_delayMs);
}

void TKeypadModel::Release(int code) {
    Emit(EV_KEY, static_cast<unsigned short>(code), 0);
    Emit(EV_SYN, SYN_REPORT, 0);
    if (m_held == code) m_held = -1;
}

void TKeypadModel::HandleLine(const std::string& line) {
    std::istringstream in(line);
    std::string verb, name;
    // Incomplete lines and unknown keys are ignored without any report to the writer.
    if (!(in >> verb >> name)) return;
    const int code = CodeOf(name);
    if (code < 0) return;
    // A tap still held ends before the next key goes down: taps in quick
    // succession each count once, also of the same key.
    if (m_tapCode >= 0 && verb != "release") {
        Release(m_tapCode);
        m_tapCode = -1;
    }
    if (verb == "press") {
        Press(code);
    } else if (verb == "release") {
        Release(code);
    } else if (verb == "tap") {
        Press(code);
        m_tapCode = code;
        m_tapRelease = After(Now(), kTapHoldMs);
    }
}

// With nothing scheduled this returns -1, which makes poll wait without limit.
int TKeypadModel::NextDueMs() {
    long ms = -1;
    if (m_held >= 0 && m_periodMs > 0) ms = MsUntil(m_nextRepeat);
    if (m_tapCode >= 0) {
        const long t = MsUntil(m_tapRelease);
        if (ms < 0 || t < ms) ms = t;
    }
    return static_cast<int>(ms);
}

void TKeypadModel::RunDue() {
    // The release runs before the repeat, so that a tap whose time is up does not repeat once
    // more.
    if (m_tapCode >= 0 && Due(m_tapRelease)) {
        Release(m_tapCode);
        m_tapCode = -1;
    }
    if (m_held >= 0 && m_periodMs > 0 && Due(m_nextRepeat)) {
        Emit(EV_KEY, static_cast<unsigned short>(m_held), 2);
        Emit(EV_SYN, SYN_REPORT, 0);
        // Counting from the previous deadline, not from now, keeps a late wake-up from shifting
        // later repeats: with a delay of 500 and a period of 100 they are due at 500, 600 and 700
        // ms.
        m_nextRepeat = After(m_nextRepeat, m_periodMs);
    }
}

ssize_t TKeypadModel::Read(int, void* buf, size_t n) {
    for (;;) {
        int fifo, wake, timeout;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_open) {
                errno = EBADF;
                return -1;
            }
            RunDue();
            if (!m_pending.empty()) {
                size_t done = 0;
                // Only whole events are copied; the rest wait for the next Read. A buffer too
                // small for one event gets EINVAL and loses nothing.
                while (!m_pending.empty() && done + sizeof(struct input_event) <= n) {
                    std::memcpy(static_cast<char*>(buf) + done, &m_pending.front(), sizeof(struct input_event));
                    m_pending.pop_front();
                    done += sizeof(struct input_event);
                }
                if (done == 0) {
                    errno = EINVAL;
                    return -1;
                }
                return static_cast<ssize_t>(done);
            }
            fifo = m_fifo;
            wake = m_wake;
            timeout = NextDueMs();
        }
        // Blocks without the lock: the reader thread may be cancelled here.
        struct pollfd fds[2] = {{fifo, POLLIN, 0}, {wake, POLLIN, 0}};
        const int r = poll(fds, 2, timeout);
        if (r < 0) {
            // An interrupted wait returns to the caller with errno still EINTR, so a signal can
            // get the reader out.
            if (errno == EINTR) return -1;
            continue;
        }
        std::lock_guard<std::mutex> g(m_lock);
        if ((fds[1].revents & POLLIN) != 0) {
            // Reading sets the eventfd back to zero; otherwise each later poll would return at
            // once.
            uint64_t v;
            (void)!::read(m_wake, &v, sizeof(v));
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char chunk[256];
            ssize_t got;
            while ((got = ::read(m_fifo, chunk, sizeof(chunk))) > 0) {
                // A line may arrive in pieces: "tap 5" stays in m_partial until its newline comes.
                m_partial.append(chunk, static_cast<size_t>(got));
            }
            size_t eol;
            while ((eol = m_partial.find('\n')) != std::string::npos) {
                HandleLine(m_partial.substr(0, eol));
                m_partial.erase(0, eol + 1);
            }
        }
    }
}

void TKeypadModel::Close(int) {
    std::lock_guard<std::mutex> g(m_lock);
    // This is set before the wake-up, so the woken Read finds the device closed and fails with
    // EBADF. Both descriptors stay open for the next Open.
    m_open = false;
    m_held = -1;
    m_tapCode = -1;
    if (m_wake >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof(one));
    }
}
