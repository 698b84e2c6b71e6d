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

pthread_t TKbPollDriver::m_pollThread;

TKbPollDriver::TKbPollDriver()
    : m_lastKey(KB_NONE),
      m_device(-1),
      m_bytesRead(-1),
      m_inhibit(0),
      m_running(0),
      m_threadLock(PTHREAD_MUTEX_INITIALIZER),
      m_threadGone(PTHREAD_COND_INITIALIZER),
      m_threadAlive(false) {}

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
    int rep[2] = {kRepeatDelayMs, kRepeatPeriodMs};
    bool ok = TDevFile::Ioctl(m_device, EVIOCSREP, rep) >= 0;
    if (ok) {
        m_running = 1;
        pthread_mutex_lock(&m_threadLock);
        ok = pthread_create(&m_pollThread, nullptr, &TPollKeyboard, this) == 0;
        m_threadAlive = ok;
        if (ok && pthread_detach(m_pollThread) != 0) ok = false;
        if (ok && pthread_setname_np(m_pollThread, "KbPollThread") != 0) ok = false;
        if (!ok && m_threadAlive) {
            m_running = 0;
            pthread_cancel(m_pollThread);
            while (m_threadAlive) pthread_cond_wait(&m_threadGone, &m_threadLock);
        }
        pthread_mutex_unlock(&m_threadLock);
    }
    if (!ok) {
        m_running = 0;
        TDevFile::Close(m_device);
        m_device = -1;
    }
    return ok;
}

void TKbPollDriver::HandleEvents(const u8* data, size_t n) {
    for (size_t off = 0; off + sizeof(struct input_event) <= n; off += sizeof(struct input_event)) {
        struct input_event ev;
        std::memcpy(&ev, data + off, sizeof(ev));
        if (ev.type != EV_KEY) continue;
        const KeyT key = TranslateKeyCode(ev.code);
        m_lastKey = key;
        if (m_inhibit != 0 || key == KB_NONE) continue;
        QP::QSignal sig;
        switch (ev.value) {
            case 1: sig = KEY_PRESS_SIG; break;
            case 0: sig = KEY_RELEASE_SIG; break;
            case 2: sig = KEY_REPEAT_SIG; break;
            default: continue;
        }
        TEvt::Publish(sig, key);
    }
}

void* TKbPollDriver::TPollKeyboard(void* arg) {
    TKbPollDriver* self = static_cast<TKbPollDriver*>(arg);
    u8 buf[kEventsPerRead * sizeof(struct input_event)];
    pthread_cleanup_push(&ThreadExited, self);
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
        if (self->m_running == 0) break;
        self->HandleEvents(buf, static_cast<size_t>(n));
    }
    pthread_cleanup_pop(1);
    return nullptr;
}

void TKbPollDriver::ThreadExited(void* arg) {
    TKbPollDriver* self = static_cast<TKbPollDriver*>(arg);
    pthread_mutex_lock(&self->m_threadLock);
    self->m_threadAlive = false;
    pthread_cond_broadcast(&self->m_threadGone);
    pthread_mutex_unlock(&self->m_threadLock);
}

void TKbPollDriver::DeleteKBPollThread() {
    if (m_running == 0) return;
    m_running = 0;
    pthread_mutex_lock(&m_threadLock);
    if (m_threadAlive) {
        pthread_cancel(m_pollThread);
        while (m_threadAlive) pthread_cond_wait(&m_threadGone, &m_threadLock);
    }
    pthread_mutex_unlock(&m_threadLock);
    TDevFile::Close(m_device);
    m_device = -1;
}
