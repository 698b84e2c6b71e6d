/*
 * Reads key events from the kernel in a thread and publishes them to the framework. Init opens the
 * device, sets the repeat timing and starts the thread; the loop passes each block it reads to
 * HandleEvents, which translates and publishes. m_running ends the loop, while m_inhibit mutes
 * publishing and leaves the reading going.
 */
#include "TKbPollDriver.h"

#include <fcntl.h>
#include <linux/input.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "QF.h"
#include "TDevFile.h"
#include "TEvt.h"
#include "ZpkSignals.h"

TKbPollDriver::TKbPollDriver()
    : m_lastKey(KB_NONE),
      m_device(-1),
      m_bytesRead(-1),
      m_inhibit(0),
      m_running(0) {}

TKbPollDriver::~TKbPollDriver() { DeleteKBPollThread(); }

TKbPollDriver::KeyT TKbPollDriver::TranslateKeyCode(unsigned int code) {
    struct Map {
        unsigned int code;
        KeyT key;
    };
    static const Map kMap[] = {{116, KB_LEFT_SOFT}, {82, KB_STATUS}, {81, KB_UP},         {75, KB_LEFT},
                               {71, KB_RIGHT},      {72, KB_DOWN},   {79, KB_RIGHT_SOFT}, {80, KB_MENU}};
    for (const Map& m : kMap) {
        if (m.code == code) return m.key;
    }
    return KB_NONE;
}

bool TKbPollDriver::Init() {
    m_device = TDevFile::Open(kDevice, O_RDONLY);
    if (m_device < 0) return false;
    // EVIOCSREP takes the delay before the first repeat, then the period between repeats.
    int rep[2] = {kRepeatDelayMs, kRepeatPeriodMs};
    bool ok = TDevFile::Ioctl(m_device, EVIOCSREP, rep) >= 0;
    if (ok) {
        // Set before the thread starts, since the loop tests it first and would otherwise end at
        // once.
        m_running = 1;
        const TReaderThread::StartResultT started = m_pollThread.Start(&TPollKeyboard, this, "KbPollThread");
        if (started != TReaderThread::STARTED) {
            m_running = 0;
            m_pollThread.Stop();
            ok = false;
        }
    }
    if (!ok) {
        m_running = 0;
        TDevFile::Close(m_device);
        m_device = -1;
    }
    return ok;
}

void TKbPollDriver::HandleEvents(const u8* data, size_t n) {
    // Stops when less than a whole record is left: with 24-byte records, 50 bytes give two records
    // and the last two bytes are ignored.
    for (size_t off = 0; off + sizeof(struct input_event) <= n; off += sizeof(struct input_event)) {
        struct input_event ev;
        // Copied out because the byte buffer need not be aligned for the structure.
        std::memcpy(&ev, data + off, sizeof(ev));
        if (ev.type != EV_KEY) continue;
        const KeyT key = TranslateKeyCode(ev.code);
        // Recorded for releases and repeats as well, and while inhibited. An unlisted key code
        // sets it to KB_NONE.
        m_lastKey = key;
        if (m_inhibit != 0 || key == KB_NONE) continue;
        QP::QSignal sig;
        switch (ev.value) {
            case 1: sig = KEY_PRESS_SIG; break;
            case 0: sig = KEY_RELEASE_SIG; break;
            case 2: sig = KEY_REPEAT_SIG; break;
            // This continues the loop over the records, so an unknown value publishes nothing.
            default: continue;
        }
        TEvt::PublishInput(sig, key);
    }
}

void TKbPollDriver::TPollKeyboard(void* arg) {
    TKbPollDriver* self = static_cast<TKbPollDriver*>(arg);
    u8 buf[kEventsPerRead * sizeof(struct input_event)];
    while (self->m_running != 0) {
        const ssize_t n = TDevFile::Read(self->m_device, buf, sizeof(buf));
        self->m_bytesRead = static_cast<int>(n);
        if (n <= 0) {
            // Read again; a device that keeps failing is not spun on.
            if (n < 0 && errno != EINTR) {
                const struct timespec pause = {0, 10 * 1000 * 1000};
                nanosleep(&pause, nullptr);
            }
            continue;
        }
        // The read may have blocked while a stop was requested; what it returned is then dropped.
        if (self->m_running == 0) break;
        self->HandleEvents(buf, static_cast<size_t>(n));
    }
}

void TKbPollDriver::DeleteKBPollThread() {
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (m_running == 0) return;
    // The order matters: the flag lets the loop end, Stop deals with the thread, and then the
    // descriptor it reads from is closed.
    m_running = 0;
    m_pollThread.Stop();
    TDevFile::Close(m_device);
    m_device = -1;
}
