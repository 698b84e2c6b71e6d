#pragma once

class GPIO;

// The external watchdog chip on three GPIO lines: a rising edge on the pet
// line keeps it quiet; the expiry line tells, once at start, whether it
// reset the unit; a pulse on the clear line clears that state.
class WdgExtDriver {
public:
    WdgExtDriver();
    virtual ~WdgExtDriver();
    WdgExtDriver(const WdgExtDriver&) = delete;
    WdgExtDriver& operator=(const WdgExtDriver&) = delete;

    bool Init();
    void Pet();
    static bool DidWatchdogExpire() { return m_didWdgExpire; }

private:
    GPIO* m_pet;
    GPIO* m_expired;
    GPIO* m_clear;

    static bool m_didWdgExpire;
};
