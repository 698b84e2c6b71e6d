#pragma once
#include <atomic>

#include "TReaderThread.h"
#include "Types.h"

// The eight-key keypad: a thread of its own ("KbPollThread") reads the
// kernel's input events and publishes one framework event per press,
// release and auto-repeat, with the key id as payload.
class TKbPollDriver {
public:
    enum KeyT : u32 {
        KB_LEFT_SOFT = 0,
        KB_STATUS = 1,
        KB_UP = 2,
        KB_LEFT = 3,
        KB_RIGHT = 4,
        KB_DOWN = 5,
        KB_RIGHT_SOFT = 6,
        KB_MENU = 7,
        KB_NONE = 8
    };
    enum KeyStateT : u32 { KEY_PRESSED = 0, KEY_RELEASED = 1, KEY_REPEATED = 2 };
    static constexpr const char* kDevice = "/dev/input/event0";
    static constexpr int kRepeatDelayMs = 250;
    static constexpr int kRepeatPeriodMs = 150;
    // One read takes at most this many of the platform's input records.
    static constexpr size_t kEventsPerRead = 32;

    TKbPollDriver();
    ~TKbPollDriver();

    bool Init();
    static KeyT TranslateKeyCode(unsigned int code);
    static void TPollKeyboard(void* driver);
    KeyT GetLastKeyPress() const { return static_cast<KeyT>(m_lastKey.load()); }
    void Inhibit() { m_inhibit = 1; }
    void Resume() { m_inhibit = 0; }
    void DeleteKBPollThread();

    // Handles the whole records of one read (a trailing part record is
    // ignored); the reader thread calls it after each read.
    void HandleEvents(const u8* data, size_t n);

private:

    std::atomic<u32> m_lastKey;
    int m_device;
    int m_bytesRead;
    std::atomic<u8> m_inhibit;
    std::atomic<u8> m_running;

    TReaderThread m_pollThread;
};

extern TKbPollDriver keyG;
