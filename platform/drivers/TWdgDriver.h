#pragma once

// The processor's hardware watchdog (minimal: opened, kicked, closed).
class TWdgDriver {
public:
    TWdgDriver();
    bool Init();
    void KeepWatchdogAlive();
    // "0" leaves it armed so it resets the unit; "V" disarms it.
    void CloseWdgAndReboot(bool letFire);
    bool DidWatchdogExpire() const { return m_bootStatus > 0; }

    static const char* const m_wdgDevName;

private:
    int m_fd;
    int m_bootStatus;
};
