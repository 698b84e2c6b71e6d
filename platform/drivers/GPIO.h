#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "Types.h"

// One digital line of the processor through the kernel's sysfs GPIO files:
// export, direction, level, edge, kept-open value streams for fast switching,
// and an edge thread that calls a callback on every edge.
class GPIO {
public:
    enum PortT { BANK_0 = 0, BANK_1, BANK_2, BANK_3, BANK_4 };
    enum DirT { DIR_IN = 0, DIR_OUT = 1, DIR_UNKNOWN = 2 };
    enum ValueT { VALUE_LOW = 0, VALUE_HIGH = 1 };
    enum EdgeT { EDGE_NONE = 0, EDGE_RISING = 1, EDGE_FALLING = 2, EDGE_BOTH = 3 };
    typedef void (*EdgeCallbackT)(unsigned int);

    GPIO(PortT bank, u32 pin);
    GPIO(PortT bank, u32 pin, DirT dir, ValueT value);
    virtual ~GPIO();
    GPIO(const GPIO&) = delete;
    GPIO& operator=(const GPIO&) = delete;

    bool lock();
    bool unlock();
    bool isLocked() const;

    bool write(const std::string& path, const char* name, const std::string& text);
    std::string read(const std::string& path, const char* name);

    DirT getDir();
    bool setDir(DirT dir);
    ValueT getValue();
    bool setValue(ValueT v);
    bool setEdgeType(EdgeT edge);
    EdgeT getEdgeType();

    bool streamOpen();
    bool streamWrite(ValueT v);
    ValueT streamRead();
    void streamClose();

    bool waitForEdge(EdgeCallbackT callback, const char* name, u32 arg);
    void waitForEdgeCancel();
    void setDebounceTime(u32 ms) { m_debounceMs = ms; }

    u16 number() const { return m_number; }
    const std::string& path() const { return m_path; }

    // Export and unexport settle for this long on the unit (the host
    // board's sysfs needs none); the wait goes through the time base's
    // delay hook, so a test still sees it.
    static constexpr u32 kSettleMs = 250;
    static constexpr const char* kGpioPath = "/sys/class/gpio/";

private:
    static void* threadedPoll(void* self);
    void edgeLoop();
    bool valid() const;

    PortT m_bank;
    u32 m_pin;
    u16 m_number;
    std::string m_path;
    DirT m_dir;
    EdgeCallbackT m_callback;
    u32 m_callbackArg;
    u32 m_debounceMs;
    int m_valueFd;
    std::atomic<u8> m_threadRunning;
    pthread_t m_thread;
    FILE* m_outStream;
    FILE* m_inStream;
    int m_wakeFd;  // ends the edge wait on cancel
    bool m_exported;  // this object exported the line (and unexports it)
};
