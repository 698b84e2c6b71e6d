#pragma once
#include <atomic>
#include <string>
#include <thread>

// Joins two pseudo-terminals: the program opens one (a symlink under the
// board root named like the unit's port), a PC-side program opens the other.
// The hub holds both slave sides open itself, so either end may close and
// reopen without the link going away.
class TPtyHub {
public:
    TPtyHub() = default;
    ~TPtyHub();
    TPtyHub(const TPtyHub&) = delete;
    TPtyHub& operator=(const TPtyHub&) = delete;

    bool Open(const std::string& programLink, const std::string& peerLink);
    void Close();

private:
    void Pump();

    int m_progMaster = -1, m_progSlave = -1;
    int m_peerMaster = -1, m_peerSlave = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
