/*
 * Starts a program in a child process whose standard output and error go to a file beside the
 * board root, then lets a test signal it, wait for it and read that file. The constructor forks,
 * Wait polls for the end and notes that the child was reaped, and the destructor kills a child not
 * yet reaped and deletes the file.
 */
#include "TProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

TProgramRun::TProgramRun(const std::string& program, const std::vector<std::string>& args, const std::string& root,
                         bool setRoot)
    : m_outFile(root + ".out") {
    m_pid = fork();
    if (m_pid == 0) {
        // The child leads its own process group, so the destructor's kill of -m_pid also reaches
        // processes the child started in that group.
        setpgid(0, 0);
        const int fd = open(m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        if (setRoot) {
            setenv("ZPK_BOARD_ROOT", root.c_str(), 1);
        } else {
            unsetenv("ZPK_BOARD_ROOT");
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers copied from the test
        // process.
        _exit(127);
    }
}

TProgramRun::~TProgramRun() {
    if (!m_done && m_pid > 0) {
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    unlink(m_outFile.c_str());
}

bool TProgramRun::Wait(int timeoutMs, int* status) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        int st = 0;
        if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
            // The child is now reaped and its pid may be reused, so the destructor must not signal
            // it.
            m_done = true;
            if (status) *status = st;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void TProgramRun::Signal(int sig) { kill(m_pid, sig); }

std::string TProgramRun::Output() const {
    std::ifstream in(m_outFile);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> TProgramRun::ThreadNames(pid_t pid) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(e.path() / "comm");
        std::string name;
        std::getline(in, name);
        names.push_back(name);
    }
    return names;
}
