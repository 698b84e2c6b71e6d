#pragma once
#include <signal.h>

// The processor's hardware watchdog, and the crash handler that writes the
// backtrace file when the program takes a segmentation fault.
class TWdgDriver {
public:
    static constexpr const char* kBacktraceFile = "/home/root/Backtrace.txt";

    TWdgDriver();
    // Opens the device, reads its boot status and kicks it once; installs the
    // crash handler whether or not the device opened.
    bool Init();
    void KeepWatchdogAlive();
    // "0" leaves it armed so it resets the unit; "V" disarms it.
    void CloseWdgAndReboot(bool letFire);
    bool DidWatchdogExpire() const { return m_bootStatus > 0; }
    bool IsOpen() const { return m_fd >= 0; }

    static void RegisterForSegmnetionSignal();
    static void SegmentationFaultHandler(int signal, siginfo_t* info, void* context);

    static const char* const m_wdgDevName;

private:
    int m_fd;
    int m_bootStatus;
};
