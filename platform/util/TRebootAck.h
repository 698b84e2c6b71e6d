#pragma once
#include <atomic>

// An active object's acknowledgement of an orderly reboot: the first
// Acknowledge() reports the object's shutdown to the system object
// (rebootCounterLinkG); a repeated REBOOT_SIG is not a second report.
class TRebootAck {
public:
    TRebootAck() : m_done(false) {}
    void Acknowledge();
    bool IsAcknowledged() const { return m_done.load(); }

private:
    std::atomic<bool> m_done;
};
