#pragma once

// The external watchdog chip on GPIO lines (minimal stand-in).
class WdgExtDriver {
public:
    virtual ~WdgExtDriver() {}
    bool Init();
    void Pet();
    static bool DidWatchdogExpire() { return m_didWdgExpire; }

private:
    static bool m_didWdgExpire;
};
