/*
 * Runs half-duplex exchanges on a serial port, sending a frame and collecting its reply in one
 * caller-owned buffer. UartPortInit has to supply that buffer first; SendFrame then selects the
 * port, turns the transceiver to transmit, writes the bytes, turns it back and reads the answer
 * over the bytes just sent. All of this blocks the calling thread. The result is the received size
 * plus SENSOR_FRAME_SIG, which is not published when the first wait brings no byte.
 */
#include "TUartDriver.h"

#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DriverLinks.h"
#include "GPIO.h"
#include "QAssert.h"
#include "TBoard.h"
#include "TBoardClock.h"
#include "TEvt.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "ZpkSignals.h"

// 4 lies outside the 0 to 3 that two select lines can encode, so the first CfgRS485 for such a
// port finds a change and sets them.
u8 TUartDriver::m_lastPort = 4;

namespace {

constexpr const char* kModule = "'TUartDriver'";

// Shared by all instances. The first limits each single wait for bytes, the second the collecting
// of one reply after its first byte.
u32 replyWaitMs = 1000;
u32 replyCapSeconds = 5;

GPIO* OutputHigh(GPIO::PortT bank, u32 pin) {
    GPIO* g = new GPIO(bank, pin, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
    g->streamOpen();
    return g;
}

GPIO::ValueT Level(bool high) { return high ? GPIO::VALUE_HIGH : GPIO::VALUE_LOW; }

// A stand-in's lines are none.
void Drive(GPIO* line, GPIO::ValueT value) {
    if (line != nullptr) line->streamWrite(value);
}

// The monotonic clock keeps the waits right when the wall clock is set.
long long MonotonicMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

void TUartDriver::SetReplyTimes(u32 waitMs, u32 capSeconds) {
    replyWaitMs = waitMs;
    replyCapSeconds = capSeconds;
}

// Delegating first makes each line pointer null, so the destructor can cope if opening a later
// line throws. Both direction lines start high, the idle state.
TUartDriver::TUartDriver() : TUartDriver(NoLinesT()) {
    m_dirA = OutputHigh(GPIO::BANK_4, 6);
    m_dirB = OutputHigh(GPIO::BANK_0, 25);
    m_select0 = OutputHigh(GPIO::BANK_0, 2);
    m_select1 = OutputHigh(GPIO::BANK_1, 8);
    m_lastPort = 4;
}

TUartDriver::TUartDriver(NoLinesT)
    : m_fd(-1),
      m_baud(UART_BAUD_19200),
      m_bitsPerChar(9),
      m_rxSize(0),
      m_rxCount(0),
      m_rxBuf(nullptr),
      m_open(0),
      m_dirA(nullptr),
      m_dirB(nullptr),
      m_select0(nullptr),
      m_select1(nullptr) {}

TUartDriver::~TUartDriver() {
    DeInitUartPort();
    for (GPIO* g : {m_dirA, m_dirB, m_select0, m_select1}) {
        if (g == nullptr) continue;
        g->streamWrite(GPIO::VALUE_HIGH);
        g->streamClose();
        delete g;
    }
}

bool TUartDriver::UartPortInit(UartParityT parity, UartBaudT baud, u8* buffer, u16 size) {
    InitUartPort(parity, baud);
    if (m_open == 0) {
        Q_FAIL(kModule);
        return false;
    }
    m_rxBuf = buffer;
    // A null buffer forces size 0, which makes SendFrame write nothing and the reader return at
    // once.
    m_rxSize = buffer != nullptr ? size : 0;
    m_rxCount = 0;
    if (m_rxBuf != nullptr) std::memset(m_rxBuf, 0, m_rxSize);
    return true;
}

bool TUartDriver::InitUartPort(UartParityT, UartBaudT baud) {
    if (m_fd < 0) {
        // O_NONBLOCK makes a write to a full output queue fail with EAGAIN, which SendFrame
        // handles by waiting.
        m_fd = ::open(TBoard::Path(kPort).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            Q_FAIL(kModule);
            return false;
        }
        m_open = 1;
    }
    struct termios t;
    std::memset(&t, 0, sizeof(t));
    // Starting from zeroed flags gives a raw line: no echo, line editing or byte translation.
    t.c_cflag = CS8 | CREAD | CLOCAL;
    // With both at 0 a read returns at once with whatever has arrived; the waiting is left to
    // WaitReadable.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const speed_t speed = baud == UART_BAUD_9600 ? B9600 : B19200;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    if (tcsetattr(m_fd, TCSANOW, &t) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    // Stored only once the port has taken the speed, because WaitTime derives the byte pacing from
    // it.
    m_baud = baud == UART_BAUD_9600 ? UART_BAUD_9600 : UART_BAUD_19200;
    return true;
}

void TUartDriver::DeInitUartPort() {
    if (m_open == 0) return;
    ::close(m_fd);
    m_fd = -1;
    m_rxSize = 0;
    m_rxCount = 0;
    m_rxBuf = nullptr;
    m_open = 0;
}

void TUartDriver::SelectPort(u8 port) {
    // Bit 0 goes to the first line and bit 1 to the second: port 2 gives low and high.
    Drive(m_select0, Level((port & 1u) != 0));
    Drive(m_select1, Level((port & 2u) != 0));
}

void TUartDriver::CfgRS485(RS485ModeT mode) {
    const u8 port = sensorQueriesLinkG->ActivePort();
    if (port != m_lastPort) {
        SelectPort(port);
        m_lastPort = port;
    }
    switch (mode) {
        case RS485_TRANSMIT:
            // In both modes the line to be raised is written first, so a turnaround passes through
            // both high (idle) and never through both low.
            Drive(m_dirA, GPIO::VALUE_HIGH);
            Drive(m_dirB, GPIO::VALUE_LOW);
            break;
        case RS485_RECEIVE:
            Drive(m_dirB, GPIO::VALUE_HIGH);
            Drive(m_dirA, GPIO::VALUE_LOW);
            break;
        default:
            ResetAllSensorRS485PortCtrlLines();
            break;
    }
}

void TUartDriver::ResetAllSensorRS485PortCtrlLines() {
    Drive(m_dirA, GPIO::VALUE_HIGH);
    Drive(m_dirB, GPIO::VALUE_HIGH);
}

// At 19200 baud, 9 / 19200 s is 468.75 us, rounded up to 469; at 9600 it is 937.5, rounded up to
// 938.
u32 TUartDriver::WaitTime() const {
    // Nine bit times: the transceiver can turn round right after the last byte.
    if (m_baud == UART_BAUD_19200) return 469;
    if (m_baud == UART_BAUD_9600) return 938;
    return 0;
}

void TUartDriver::SendFrame(u16 n) {
    CfgRS485(RS485_TRANSMIT);
    for (u16 i = 0; i < n && m_rxBuf != nullptr && i < m_rxSize; ++i) {
        // A full queue costs one character time per try, so a stuck byte holds the loop for about
        // 47 ms at 19200 baud before it is skipped. Other errors than EINTR and EAGAIN skip it at
        // once.
        for (int tries = 0; tries < 100; ++tries) {
            const ssize_t w = ::write(m_fd, m_rxBuf + i, 1);
            if (w == 1) break;
            if (w < 0 && errno != EINTR && errno != EAGAIN) break;
            if (w < 0 && errno == EAGAIN) DelaySoftInMicroSec(WaitTime());
        }
        // Also runs after the last byte, giving it time to leave before the direction lines turn.
        DelaySoftInMicroSec(WaitTime());
    }
    CfgRS485(RS485_RECEIVE);
    if (sensorQueriesLinkG->IgnoreResponseForCommand() == 1) {
        DelaySoft(10);
        TEvt::Publish(SENSOR_FRAME_SIG);
        return;
    }
    ReadSerialDataFromSensor();
}

// Function 3 has five bytes besides its data, so a count of 4 gives 9. For any other function 255
// stands for unknown, and silence, a full buffer or the time cap ends the reply.
u16 TUartDriver::SerialDataLengthToRead(u8 function, u8 count) {
    if (function == 6 || function == 16) return 8;
    if (function == 3) return static_cast<u16>(count + 5);
    return 255;
}

int TUartDriver::WaitReadable(u32 ms) {
    if (m_fd < 0) return -1;
    // A wait of the program's time: the host board's pace shortens it, as
    // it does the program's timers, while the bytes keep their own pace.
    const long long deadline = MonotonicMs() + ms / TBoardClock::Rate();
    for (;;) {
        const long long left = deadline - MonotonicMs();
        struct timeval tv;
        // Time left is clamped at 0, as select rejects a negative time-out; 1500 ms becomes 1 s
        // and 500000 us.
        tv.tv_sec = left > 0 ? static_cast<time_t>(left / 1000) : 0;
        tv.tv_usec = left > 0 ? static_cast<suseconds_t>((left % 1000) * 1000) : 0;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_fd, &set);
        const int r = select(m_fd + 1, &set, nullptr, nullptr, &tv);
        if (r >= 0) return r > 0 ? 1 : 0;
        if (errno != EINTR) return -1;
        // A signal is not the end of the wait: go on for the time left.
    }
}

void TUartDriver::ReadSerialDataFromSensor() {
    if (m_rxBuf == nullptr || m_rxSize == 0) {
        m_rxCount = 0;
        return;
    }
    if (WaitReadable(replyWaitMs) <= 0) {
        SetReceivedPacketSize(0);
        return;
    }
    const time_t start = TSysClock::Now();
    const u8 type = sensorQueriesLinkG->CurrentSensorType();
    u16 count = 0;
    // Appends behind the bytes already held, within the space left; on an error or no data the
    // count stays as it was.
    auto readMore = [&]() -> ssize_t {
        ssize_t r;
        do {
            r = ::read(m_fd, m_rxBuf + count, static_cast<size_t>(m_rxSize - count));
        } while (r < 0 && errno == EINTR);
        if (r > 0) count = static_cast<u16>(count + r);
        return r;
    };
    readMore();
    for (;;) {
        // Bytes 1 and 2 may still be those of the sent frame. The shortest length is 5, so this
        // can only end the loop once both have been received.
        if (type != kSensorKirvan && count >= SerialDataLengthToRead(m_rxBuf[1], m_rxBuf[2])) break;
        if (count >= m_rxSize) break;
        if (TSysClock::Now() - start >= static_cast<time_t>(replyCapSeconds)) break;
        if (WaitReadable(replyWaitMs) <= 0) break;
        if (readMore() <= 0) break;
    }
    // For the other types a lone byte is no reply; the signal still goes out, with size 0.
    if (type != kSensorKirvan && type != kSensorVuko && count == 1) count = 0;
    SetReceivedPacketSize(count);
    TEvt::Publish(SENSOR_FRAME_SIG);
}

void TUartDriver::Purge() {
    if (m_fd >= 0) tcflush(m_fd, TCIOFLUSH);
}

// Waits up to 1 s, not scaled by the board's rate. Time-out and error both give -1; on success the
// set holds the readable port.
int TUartDriver::SelectUartDriver(fd_set& set) {
    if (m_fd < 0) return -1;
    FD_ZERO(&set);
    FD_SET(m_fd, &set);
    const long long deadline = MonotonicMs() + 1000;
    for (;;) {
        const long long left = deadline - MonotonicMs();
        struct timeval tv;
        tv.tv_sec = left > 0 ? static_cast<time_t>(left / 1000) : 0;
        tv.tv_usec = left > 0 ? static_cast<suseconds_t>((left % 1000) * 1000) : 0;
        const int r = select(m_fd + 1, &set, nullptr, nullptr, &tv);
        if (r > 0) return r;
        if (r == 0) return -1;
        if (errno != EINTR) return -1;
        // After a failed select the set's contents are undefined, so it is filled again before the
        // retry.
        FD_ZERO(&set);
        FD_SET(m_fd, &set);
    }
}
