#include "rs485Slave.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "GPIO.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "TBoard.h"
#include "DriverLinks.h"
#include "TEvt.h"
#include "TShell.h"
#include "TTimer.h"
#include "ZpkSignals.h"

namespace {

constexpr const char* kModule = "'rs485Slave'";

GPIO* OutputHigh(GPIO::PortT bank, u32 pin) {
    GPIO* g = new GPIO(bank, pin, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
    g->streamOpen();
    return g;
}

speed_t SpeedOf(u32 baud) {
    switch (baud) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        default: return B115200;
    }
}

u32 BaudOf(u32 baud) {
    switch (baud) {
        case 9600:
        case 19200:
        case 38400:
        case 57600: return baud;
        default: return 115200;
    }
}

constexpr u64 kGapUs = 100 * 1000;

// A port that keeps failing (a hung-up line) is not spun on.
void Pause() {
    const struct timespec t = {0, 10 * 1000 * 1000};
    nanosleep(&t, nullptr);
}

// Applies t. A port that cannot keep the parity bits (a pseudo-terminal)
// reports a repeat of the same settings as a failure, since nothing it
// keeps changed: what it keeps is compared instead.
bool SetLine(int fd, const struct termios& t) {
    if (tcsetattr(fd, TCSANOW, &t) == 0) return true;
    if (errno != EINVAL) return false;
    struct termios now;
    if (tcgetattr(fd, &now) != 0) return false;
    const tcflag_t parityBits = PARENB | PARODD;
    return (now.c_cflag & ~parityBits) == (t.c_cflag & ~parityBits) && now.c_iflag == t.c_iflag &&
           now.c_cc[VMIN] == t.c_cc[VMIN] && now.c_cc[VTIME] == t.c_cc[VTIME] &&
           cfgetispeed(&now) == cfgetispeed(&t) && cfgetospeed(&now) == cfgetospeed(&t);
}

}  // namespace

namespace {
std::atomic<rs485Slave::TakeHookT> takeHook{nullptr};
}  // namespace

void rs485Slave::SetTakeHook(TakeHookT hook) { takeHook.store(hook); }

u16 rs485Slave::TakeReceivedPacketSize() {
    const u16 n = m_rxCount.exchange(0);
    if (TakeHookT hook = takeHook.load()) hook(*this, n);
    return n;
}

rs485Slave::rs485Slave()
    : m_fd(-1),
      m_eventFd(-1),
      m_baud(115200),
      m_running(0),
      m_bitsPerChar(9),
      m_spaceLeft(0),
      m_rxCount(0),
      m_frame(nullptr),
      m_initialised(0),
      m_transmitting(0),
      m_oneMillion(1000000),
      m_charTimeUs(0),
      m_lineA(OutputHigh(GPIO::BANK_1, 15)),
      m_lineB(OutputHigh(GPIO::BANK_1, 18)),
      m_cmdLock(),
      m_cmds(),
      m_cmdHead(0),
      m_cmdCount(0) {}

rs485Slave::~rs485Slave() {
    DeInitPort();
    for (GPIO* g : {m_lineA, m_lineB}) {
        g->streamWrite(GPIO::VALUE_HIGH);
        g->streamClose();
        delete g;
    }
}

bool rs485Slave::PortInit(u8 parity, BaudT baud, u8* buffer, bool open) {
    if (open) {
        m_fd = ::open(TBoard::Path(kPort).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            Q_FAIL(kModule);
            return false;
        }
    } else if (m_fd < 0) {
        Q_FAIL(kModule);
        return false;
    }
    const bool first = m_initialised == 0;
    if (first) {
        m_eventFd = eventfd(0, EFD_CLOEXEC);
        if (m_eventFd < 0) {
            Q_FAIL(kModule);
            return false;
        }
        if (buffer == nullptr) {
            Q_FAIL(kModule);
            return false;
        }
        m_frame = buffer;
        m_spaceLeft = kFrameBufferSize;
    }

    struct termios t;
    std::memset(&t, 0, sizeof(t));
    t.c_cflag = CS8 | CREAD | CLOCAL;
    if (parity == PARITY_EVEN || parity == PARITY_ODD) {
        t.c_cflag |= PARENB | (parity == PARITY_ODD ? PARODD : 0);
        t.c_iflag |= INPCK;
        m_bitsPerChar = 10;
    } else {
        m_bitsPerChar = 9;
    }
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, SpeedOf(baud)) != 0 || cfsetospeed(&t, SpeedOf(baud)) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    if (!SetLine(m_fd, t)) {
        Q_FAIL(kModule);
        return false;
    }
    m_baud = BaudOf(baud);
    Purge();
    m_charTimeUs = m_oneMillion * m_bitsPerChar.load() / m_baud.load();
    std::memset(m_frame, 0, kFrameBufferSize);

    // The thread starts once the port is set up, so that its own read-mode
    // changes never race this set-up.
    if (first) {
        if (!CreateReadThread()) return false;
        m_initialised = 1;
    }
    return true;
}

void rs485Slave::DeInitPort() {
    if (m_initialised == 0) return;
    // The reader first: it must not wait on descriptors being closed.
    DeleteReadThread();
    ::close(m_fd);
    ::close(m_eventFd);
    m_fd = -1;
    m_eventFd = -1;
    m_spaceLeft = 0;
    m_rxCount = 0;
    m_initialised = 0;
    m_transmitting = 0;
    std::lock_guard<std::mutex> hold(m_cmdLock);
    m_cmdCount = 0;
}

bool rs485Slave::CreateReadThread() {
    CfgRS485(RS485_RECEIVE);
    m_running = 1;
    const TReaderThread::StartResultT r = m_thread.Start(&RS485PortThrdCallBkFun, this, "rs485-slave");
    if (r != TReaderThread::STARTED) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

void rs485Slave::DeleteReadThread() {
    if (m_running == 0) return;
    m_running = 0;
    m_thread.Stop();
}

void rs485Slave::CfgRS485(RS485ModeT mode) {
    switch (mode) {
        case RS485_TRANSMIT:
            m_lineB->streamWrite(GPIO::VALUE_LOW);
            m_lineA->streamWrite(GPIO::VALUE_HIGH);
            break;
        case RS485_RECEIVE:
            m_lineA->streamWrite(GPIO::VALUE_LOW);
            m_lineB->streamWrite(GPIO::VALUE_HIGH);
            break;
        default:
            m_lineA->streamWrite(GPIO::VALUE_HIGH);
            m_lineB->streamWrite(GPIO::VALUE_HIGH);
            break;
    }
}

bool rs485Slave::ChangeReadMode(u8 mode) {
    if (mode != READ_FIRST_BYTE && mode != READ_INTER_CHAR_TIMEOUT) return true;
    struct termios t;
    if (tcgetattr(m_fd, &t) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    t.c_cc[VMIN] = mode == READ_FIRST_BYTE ? 1 : 0;
    t.c_cc[VTIME] = mode == READ_FIRST_BYTE ? 0 : 1;  // tenths of a second
    if (tcsetattr(m_fd, TCSANOW, &t) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

void rs485Slave::SendFrame(const u8* buffer, u16 n) {
    if (buffer == nullptr || m_fd < 0) return;
    if (n > kFrameBufferSize) n = kFrameBufferSize;
    CfgRS485(RS485_TRANSMIT);
    // Replies carry settings and files (the user password among them): in
    // debug mode only their length is shown, never their bytes.
    if (DEBUG_MODE != 0) {
        std::printf("TXD Bytes #\t%u\n", static_cast<unsigned>(n));
        std::fflush(stdout);
    }
    // One byte per character time, each timed from the first write: a
    // wake-up that comes late (timer slack, a busy machine) is made up by
    // the bytes after it instead of stretching the reply, and no byte goes
    // out before its own slot.
    const u64 charUs = m_charTimeUs;
    const u64 first = MonotonicMicroSec();
    u64 lastWrite = first;
    for (u16 i = 0; i < n; ++i) {
        DelayUntilMicroSec(first + i * charUs);
        ssize_t w;
        do {
            w = ::write(m_fd, buffer + i, 1);
        } while (w < 0 && errno == EINTR);
        lastWrite = MonotonicMicroSec();
    }
    // The line turns back only once the last byte has had its whole
    // character time, however late it was written.
    DelayUntilMicroSec(std::max(first + n * charUs, lastWrite + charUs));
    TShell::Sync();
    CfgRS485(RS485_RECEIVE);
}

void rs485Slave::SendSignalReadThread(bool reopen) {
    if (m_eventFd < 0) return;
    const u8 cmd = reopen ? CMD_REOPEN : CMD_REAPPLY;
    {
        std::lock_guard<std::mutex> hold(m_cmdLock);
        if (m_cmdCount < kCommandSlots) {
            m_cmds[(m_cmdHead + m_cmdCount) % kCommandSlots] = cmd;
            ++m_cmdCount;
        } else {
            // Full: a reopen last applies the current settings as well, so
            // the port still ends as every command posted would leave it.
            m_cmds[(m_cmdHead + kCommandSlots - 1) % kCommandSlots] = CMD_REOPEN;
        }
    }
    // Queued first: whenever the reader takes this wake-up, the command
    // is there.
    const u64 wake = 1;
    ssize_t w;
    do {
        w = ::write(m_eventFd, &wake, sizeof(wake));
    } while (w < 0 && errno == EINTR);
}

bool rs485Slave::NextCommand(u8& cmd) {
    std::lock_guard<std::mutex> hold(m_cmdLock);
    if (m_cmdCount == 0) return false;
    cmd = m_cmds[m_cmdHead];
    m_cmdHead = static_cast<u8>((m_cmdHead + 1) % kCommandSlots);
    --m_cmdCount;
    return true;
}

void rs485Slave::RunCommand(u8 cmd) {
    const u8 parity = slaveLinkSettingsLinkG->GetRS485Parity();
    const u32 baud = slaveLinkSettingsLinkG->GetRS485Baud();
    if (cmd == CMD_REAPPLY) {
        PortInit(parity, baud, m_frame, false);
    } else if (cmd == CMD_REOPEN) {
        ::close(m_fd);
        m_fd = -1;
        PortInit(parity, baud, m_frame, true);
    }
}

void rs485Slave::Purge() {
    if (m_fd >= 0) tcflush(m_fd, TCIOFLUSH);
}

void rs485Slave::RS485PortThrdCallBkFun(void* self) { static_cast<rs485Slave*>(self)->ReadLoop(); }

ssize_t rs485Slave::ReadPort(u8* to, size_t n) {
    ssize_t r;
    do {
        r = ::read(m_fd, to, n);
    } while (r < 0 && errno == EINTR && m_running != 0);
    return r;
}

bool rs485Slave::CollectRest(u16& count) {
    ChangeReadMode(READ_INTER_CHAR_TIMEOUT);
    // The 100 ms gap is an absolute deadline from the last byte read: a
    // wait that a signal cuts short goes on to the same instant, where a
    // read started again would start the terminal's timer again, and
    // signals arriving more often than the gap would never let a frame end.
    u64 gapEnd = MonotonicMicroSec() + kGapUs;
    for (;;) {
        m_spaceLeft = static_cast<u16>(kFrameBufferSize - count);
        if (m_spaceLeft == 0) return false;
        const u64 now = MonotonicMicroSec();
        if (now >= gapEnd) return true;
        const u64 left = gapEnd - now;
        struct pollfd p = {m_fd, POLLIN, 0};
        const struct timespec tv = {static_cast<time_t>(left / 1000000u), static_cast<long>(left % 1000000u) * 1000L};
        const int ready = ppoll(&p, 1, &tv, nullptr);
        if (ready < 0 && errno == EINTR) {
            if (m_running == 0) return true;
            continue;  // not a gap: wait for the rest of it
        }
        if (ready <= 0) return true;
        const ssize_t r = ReadPort(m_frame + count, m_spaceLeft);
        if (r <= 0) return true;
        count = static_cast<u16>(count + r);
        gapEnd = MonotonicMicroSec() + kGapUs;
    }
}

void rs485Slave::ReadLoop() {
    while (m_running != 0) {
        u16 count = 0;
        m_spaceLeft = kFrameBufferSize;
        // After a reopen that failed there is no port to wait on: only a
        // later command can bring it back.
        const bool havePort = m_fd >= 0;
        if (havePort) ChangeReadMode(READ_FIRST_BYTE);

        fd_set set;
        FD_ZERO(&set);
        if (havePort) FD_SET(m_fd, &set);
        FD_SET(m_eventFd, &set);
        const int maxFd = havePort && m_fd > m_eventFd ? m_fd : m_eventFd;
        if (select(maxFd + 1, &set, nullptr, nullptr, nullptr) <= 0) continue;

        if (FD_ISSET(m_eventFd, &set)) {
            // Every command posted since the last wake-up, in order.
            u64 wakeups = 0;
            if (::read(m_eventFd, &wakeups, sizeof(wakeups)) != sizeof(wakeups)) continue;
            u8 cmd = 0;
            while (NextCommand(cmd)) RunCommand(cmd);
            continue;
        }
        if (!havePort || !FD_ISSET(m_fd, &set)) continue;

        const ssize_t r = ReadPort(m_frame, kFrameBufferSize);
        if (r <= 0) {
            if (r < 0 && errno != EAGAIN) Pause();
            continue;
        }
        count = static_cast<u16>(r);
        const u8 addr = m_frame[0];
        if (addr != slaveLinkSettingsLinkG->GetModbusAddr() && addr != 0) {
            // Another unit's frame: its remaining bytes go with it, so that
            // none of them is taken for the start of a frame.
            CollectRest(count);
            continue;
        }
        if (!CollectRest(count)) continue;  // filled the buffer: dropped
        SetReceivedPacketSize(count);
        TEvt::PublishInput(SLAVE_FRAME_SIG);
    }
}
