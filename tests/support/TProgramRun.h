#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A child process with its standard error captured to a file.
class TProgramRun {
public:
    TProgramRun(const std::string& program, const std::vector<std::string>& args, const std::string& root,
                bool setRoot = true);
    ~TProgramRun();

    pid_t Pid() const { return m_pid; }
    // Waits up to timeoutMs for the process to end; returns false on time-out.
    bool Wait(int timeoutMs, int* status = nullptr);
    void Signal(int sig);
    std::string Output() const;
    // The names of a process's threads.
    static std::vector<std::string> ThreadNames(pid_t pid);

private:
    pid_t m_pid = -1;
    std::string m_outFile;
    bool m_done = false;
};
