#pragma once
#include <string>
#include <vector>

// Powers the emulated unit: bridges its serial ports to peer terminals,
// starts the program and starts it again after a reboot or a watchdog reset,
// clearing what a reset clears.
class TBoardRunner {
public:
    TBoardRunner(const std::string& root, const std::vector<std::string>& args);
    int Run();

private:
    int StartOnce();
    void BumpBootCount();
    std::string ProgramPath() const;

    std::string m_root;
    std::vector<std::string> m_args;
};
