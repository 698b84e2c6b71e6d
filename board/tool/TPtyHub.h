#pragma once
#include <atomic>
#include <functional>
#include <vector>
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

    // What the program sends goes first to the tap: when it takes the
    // bytes, its reply goes back to the program and the peer sees nothing.
    using TapFn = std::function<bool(const std::vector<unsigned char>&, std::vector<unsigned char>&)>;
    void SetTap(TapFn tap) { m_tap = std::move(tap); }
    // Asked every 100 ms at most for bytes the tap's side sends on its own.
    using IdleFn = std::function<void(std::vector<unsigned char>&)>;
    void SetIdle(IdleFn idle) { m_idle = std::move(idle); }

    bool Open(const std::string& programLink, const std::string& peerLink);
    void Close();

private:
    void Pump();

    int m_progMaster = -1, m_progSlave = -1;
    int m_peerMaster = -1, m_peerSlave = -1;
    bool FromProgram();

    void WriteAll(int to, const std::vector<unsigned char>& out);

    TapFn m_tap;
    IdleFn m_idle;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
