#pragma once
#include <linux/input.h>
#include <time.h>

#include <deque>
#include <mutex>
#include <string>

#include "TDevModel.h"

// The keypad's input device on the host. Key commands arrive as lines on the
// FIFO ROOT/board/keypad ("press NAME", "release NAME", "tap NAME"; NAME is a
// key name of the board tool or a decimal key code) and come out as the
// kernel's input records of this platform: a key record and a
// synchronisation record for each press and release, and, while a key is
// held, repeat records after the delay and at the period set with EVIOCSREP,
// as the kernel's auto-repeat does.
class TKeypadModel : public TDevModel {
public:
    static constexpr const char* kDevice = "/dev/input/event0";
    static constexpr int kTapHoldMs = 80;

    TKeypadModel();
    bool Open(int handle, int flags) override;
    int Ioctl(int handle, unsigned long request, void* arg) override;
    ssize_t Read(int handle, void* buf, size_t n) override;
    void Close(int handle) override;

    static std::string FifoPath();
    // The key code of a key name ("menu", "up", "left-soft", ...) or of a
    // decimal code; -1 when unknown.
    static int CodeOf(const std::string& name);

private:
    void HandleLine(const std::string& line);
    void Emit(unsigned short type, unsigned short code, int value);
    void Press(int code);
    void Release(int code);
    // Milliseconds until the next timed record (repeat or tap release); -1
    // for none.
    int NextDueMs();
    void RunDue();

    std::mutex m_lock;
    std::string m_fifoPath;
    int m_fifo = -1;
    int m_wake = -1;  // eventfd: a close wakes a blocked read
    bool m_open = false;
    int m_delayMs = 250;
    int m_periodMs = 33;
    int m_held = -1;  // code of the key held down, -1 for none
    struct timespec m_nextRepeat = {};
    int m_tapCode = -1;
    struct timespec m_tapRelease = {};
    std::string m_partial;
    std::deque<struct input_event> m_pending;
};
