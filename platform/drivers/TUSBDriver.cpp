/*
 * Carries frames between the serial gadget and the program. USBInit opens the port and starts the
 * thread that runs ReadLoop, which waits in select, drains the port into the caller's buffer and
 * publishes the byte count if the first byte is this unit's address or 0. ReadLoop also reopens
 * the port after repeated empty wake-ups, while USBWrite uses whatever descriptor is current.
 * USBDeInit, which the destructor calls too, ends the thread and closes the port.
 */
#include "TUSBDriver.h"

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "QAssert.h"
#include "TBoard.h"
#include "DriverLinks.h"
#include "TEvt.h"
#include "ZpkSignals.h"

TUSBDriver::UsbBindT TUSBDriver::m_usbBindStruct = {"/dev/ttyGS0", -1, O_RDWR | O_NOCTTY};

namespace {
constexpr const char* kModule = "'TUSBDriver'";
}  // namespace

TUSBDriver::TUSBDriver() : m_rxCount(0), m_running(0), m_rxBuf(nullptr), m_reopens(0) {}

TUSBDriver::~TUSBDriver() { USBDeInit(); }

bool TUSBDriver::USBInit(u8* buffer) {
    if (!OpenUSBPort()) return false;
    // Buffer and flag are set before the thread starts, because ReadLoop uses both at once. The
    // buffer stays the caller's, must hold kBufferSize bytes and must outlive the thread.
    m_rxBuf = buffer;
    m_running = 1;
    switch (m_thread.Start(&USBReadThrd, this, "USBCDCThrd")) {
        case TReaderThread::STARTED:
            return true;
        default:
            Q_FAIL(kModule);
            return false;
    }
}

bool TUSBDriver::OpenUSBPort() {
    UsbBindT& b = m_usbBindStruct;
    const int fd = ::open(TBoard::Path(b.m_path).c_str(), b.m_flags | O_CLOEXEC);
    if (fd < 0) {
        b.m_fd = -1;
        Q_FAIL(kModule);
        return false;
    }
    // Stored before the port is set up, so that after a failure below, USBDeInit or the reader's
    // next reopening still closes it.
    b.m_fd = static_cast<s16>(fd);
    struct termios t;
    if (tcgetattr(fd, &t) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    t.c_cflag |= CREAD | CLOCAL;
    // Raw binary: echo, line editing or newline translation would alter Modbus bytes.
    t.c_iflag = IGNPAR;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    // Non-blocking, so that ReadLoop's inner loop ends once the port is drained instead of waiting
    // for more.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TUSBDriver::USBWrite(const u8* buffer, u16 length) {
    const int fd = m_usbBindStruct.m_fd;
    if (fd < 0 || buffer == nullptr) return false;
    ssize_t w;
    do {
        w = ::write(fd, buffer, length);
    } while (w < 0 && errno == EINTR);
    // A host that went away mid-reply: the reply is dropped and the reader
    // thread's reopening recovers the port.
    return w == static_cast<ssize_t>(length);
}

void TUSBDriver::USBDeInit() {
    m_running = 0;
    // The reader is stopped first, since it selects and reads on the descriptor closed below.
    m_thread.Stop();
    if (m_usbBindStruct.m_fd >= 0) {
        ::close(m_usbBindStruct.m_fd);
        m_usbBindStruct.m_fd = -1;
    }
}

u8 TUSBDriver::GetUSBDeviceConnectionStatus() {
    const int fd = ::open(TBoard::Path(kCableState).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Q_FAIL(kModule);
        return 0;
    }
    char state[4] = {0};
    const ssize_t n = ::read(fd, state, sizeof(state));
    ::close(fd);
    // The state the file holds, not how many characters it took.
    return n > 0 && state[0] == '1' ? 1 : 0;
}

void TUSBDriver::USBReadThrd(void* self) { static_cast<TUSBDriver*>(self)->ReadLoop(); }

void TUSBDriver::ReadLoop() {
    // The running flag is set before the thread starts, so that a stop
    // asked for before the thread first runs is not undone here.
    u32 empty = 0;
    while (m_running != 0) {
        m_rxCount = 0;
        // After five empty wake-ups the next pass reopens the port. m_reopens counts the attempt
        // whether or not it succeeds.
        if (empty >= kEmptyWakeupsBeforeReopen) {
            if (m_usbBindStruct.m_fd >= 0) ::close(m_usbBindStruct.m_fd);
            m_usbBindStruct.m_fd = -1;
            ++m_reopens;
            empty = 0;
            if (!OpenUSBPort()) {
                // Try again later rather than spin on a port that is gone.
                const struct timespec t = {0, 100 * 1000 * 1000};
                nanosleep(&t, nullptr);
                // Kept at the limit, so the next pass tries to open again without needing five
                // more empty wake-ups.
                empty = kEmptyWakeupsBeforeReopen;
                continue;
            }
        }
        const int fd = m_usbBindStruct.m_fd;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        const int r = select(fd + 1, &set, nullptr, nullptr, nullptr);
        if (r < 0 && errno == EINTR) continue;  // a signal, not a wake-up
        if (r <= 0) {
            ++empty;
            continue;
        }
        u16 count = 0;
        for (;;) {
            if (count >= kBufferSize) break;
            const ssize_t n = ::read(fd, m_rxBuf + count, kBufferSize - count);
            if (n < 0 && errno == EINTR && m_running != 0) continue;
            if (n <= 0) break;
            count = static_cast<u16>(count + n);
        }
        if (count == 0) {
            ++empty;
            continue;
        }
        empty = 0;
        const u8 addr = m_rxBuf[0];
        // Address 0 is the Modbus broadcast. A frame for another unit is dropped with the received
        // count still 0.
        if (addr != slaveLinkSettingsLinkG->GetModbusAddr() && addr != 0) continue;
        m_rxCount = count;
        TEvt::PublishInput(USB_FRAME_SIG, count);
    }
}
