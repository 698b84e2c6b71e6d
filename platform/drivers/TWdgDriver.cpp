/*
 * Keeps the processor's watchdog device open and kicked, and records a segmentation fault in a
 * file. Init sets up both halves, and the crash half works without the device. Registration stores
 * the file path and clock offset in globals while allocation is still allowed; the handler later
 * builds its text from these and from stack buffers with the Append helpers. After writing the
 * report it ignores further signals of that kind and asks the framework to stop.
 */
#include "TWdgDriver.h"

#include <execinfo.h>
#include <fcntl.h>
#include <linux/watchdog.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "QAssert.h"
#include "QF.h"
#include "TBoard.h"
#include "TDevFile.h"
#include "TSysClock.h"
#include "Types.h"

const char* const TWdgDriver::m_wdgDevName = "/dev/watchdog";

namespace {
const char* const kModule = "'TWdgDriver'";

// Everything the crash handler needs is prepared beforehand: a signal
// handler may only make async-signal-safe calls (no allocation, no stdio).
char backtracePath[512];
// Added to the system time in the handler; it holds the offset as it was at registration.
volatile long long clockOffset = 0;

// Needs pos below cap. Text that does not fit is cut, one byte always stays for the terminator,
// and the returned end is the next call's pos.
size_t Append(char* out, size_t pos, size_t cap, const char* s) {
    while (*s != '\0' && pos + 1 < cap) out[pos++] = *s++;
    out[pos] = '\0';
    return pos;
}

// Digits are produced last first and copied out in reverse. Value 7 with width 3 and a space pad
// gives two spaces and 7; a wider number is not cut to the width.
size_t AppendNum(char* out, size_t pos, size_t cap, long long v, int width, char pad) {
    char digits[24];
    int n = 0;
    const bool neg = v < 0;
    unsigned long long u = neg ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0 && n < 20);
    if (neg) digits[n++] = '-';
    while (n < width && n < 23) digits[n++] = pad;
    while (n > 0 && pos + 1 < cap) out[pos++] = digits[--n];
    out[pos] = '\0';
    return pos;
}

// The C library's textual date ("Wed Jun 30 21:49:08 1993\n") of a UTC
// time, made without the library's non-reentrant calls.
size_t AppendDate(char* out, size_t pos, size_t cap, long long t) {
    static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division rounds towards zero, so times before 1970 need a step back: t = -1 becomes day -1,
    // second 86399, which is 23:59:59 on a Wednesday.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    const long long weekday = ((days % 7) + 7) % 7;  // 1970-01-01 was a Thursday
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const long long z = days + 719468;
    // Days now count from 1 March of year 0, in 400-year eras of 146097 days, which puts the leap
    // day at the end of a year. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10: day 1,
    // month 1, and with the year added for January and February, 1970.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    pos = Append(out, pos, cap, kDays[weekday]);
    pos = Append(out, pos, cap, " ");
    pos = Append(out, pos, cap, kMonths[month - 1]);
    // Width 3 also supplies the space after the month.
    pos = AppendNum(out, pos, cap, day, 3, ' ');
    pos = Append(out, pos, cap, " ");
    pos = AppendNum(out, pos, cap, secs / 3600, 2, '0');
    pos = Append(out, pos, cap, ":");
    pos = AppendNum(out, pos, cap, (secs / 60) % 60, 2, '0');
    pos = Append(out, pos, cap, ":");
    pos = AppendNum(out, pos, cap, secs % 60, 2, '0');
    pos = Append(out, pos, cap, " ");
    pos = AppendNum(out, pos, cap, year, 1, ' ');
    return Append(out, pos, cap, "\n");
}

// Continues after a partial write; an error or a zero result drops the rest.
void WriteAll(int fd, const char* s, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

TWdgDriver::TWdgDriver() : m_fd(-1), m_bootStatus(-1) {}

bool TWdgDriver::Init() {
    bool ok = true;
    m_fd = TDevFile::Open(m_wdgDevName, O_WRONLY);
    if (m_fd < 0) {
        Q_FAIL(kModule);
        ok = false;
    } else {
        int status = 0;
        // A failed query leaves the status at -1, so DidWatchdogExpire stays false, and Init still
        // succeeds.
        if (TDevFile::Ioctl(m_fd, WDIOC_GETBOOTSTATUS, &status) < 0) {
            Q_FAIL(kModule);
        } else {
            m_bootStatus = status;
        }
        // Opening the device starts its timer, so the first kick follows at once.
        KeepWatchdogAlive();
    }
    RegisterForSegmnetionSignal();
    return ok;
}

void TWdgDriver::KeepWatchdogAlive() {
    if (m_fd >= 0) {
        int dummy = 0;
        (void)TDevFile::Ioctl(m_fd, WDIOC_KEEPALIVE, &dummy);
    }
}

void TWdgDriver::CloseWdgAndReboot(bool letFire) {
    if (m_fd < 0) {
        return;
    }
    // Linux stops the timer on close only if V was written before it. After the close
    // KeepWatchdogAlive does nothing, so a timer left running will expire.
    const char c = letFire ? '0' : 'V';
    (void)TDevFile::Write(m_fd, &c, 1);
    TDevFile::Close(m_fd);
    m_fd = -1;
}

void TWdgDriver::RegisterForSegmnetionSignal() {
    const std::string path = TBoard::Path(kBacktraceFile);
    std::strncpy(backtracePath, path.c_str(), sizeof(backtracePath) - 1);
    // strncpy adds no terminator when the path fills the space.
    backtracePath[sizeof(backtracePath) - 1] = '\0';
    clockOffset = static_cast<long long>(TSysClock::Offset());
    // The first backtrace loads its unwinder; do that now, not in the handler.
    void* frame[1];
    (void)backtrace(frame, 1);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = &TWdgDriver::SegmentationFaultHandler;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
}

void TWdgDriver::SegmentationFaultHandler(int signal, siginfo_t*, void*) {
    // The calls below change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    void* frames[100];
    const int count = backtrace(frames, 100);

    // Truncating keeps only the latest crash in the file.
    const int fd = ::open(backtracePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char line[128];
        size_t n = Append(line, 0, sizeof(line), "TIME: ");
        n = AppendDate(line, n, sizeof(line), static_cast<long long>(::time(nullptr)) + clockOffset);
        n = Append(line, n, sizeof(line), " \n");
        WriteAll(fd, line, n);

        char name[17] = {0};
        (void)prctl(PR_GET_NAME, name, 0, 0, 0);
        n = Append(line, 0, sizeof(line), "Thread Name: ");
        n = Append(line, n, sizeof(line), name);
        n = Append(line, n, sizeof(line), " \n\n");
        WriteAll(fd, line, n);

        // Writes straight to the descriptor, where backtrace_symbols would allocate memory.
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
        ::sync();
    }

    // With the handler removed, a repeat of the fault on return cannot enter it again and
    // overwrite the report.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signal, &ignore, nullptr);
    QP::QF::stop();
    errno = savedErrno;
}
