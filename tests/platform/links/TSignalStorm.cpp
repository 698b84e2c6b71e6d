/*
 * Sends SIGUSR2 to the other threads of the process in rounds, sleeping 1 ms after each, until the
 * object is destroyed. The handler is installed before the sender thread starts, because the
 * default action of SIGUSR2 would end the process.
 */
#include "TSignalStorm.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {
void Nothing(int) {}
}  // namespace

TSignalStorm::TSignalStorm() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = &Nothing;  // no SA_RESTART: blocking calls end with EINTR
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR2, &sa, nullptr);
    m_thread = std::thread([this] {
        const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
        while (!m_stop) {
            DIR* d = opendir("/proc/self/task");
            if (d != nullptr) {
                while (dirent* e = readdir(d)) {
                    const long tid = std::strtol(e->d_name, nullptr, 10);
                    // The entries "." and ".." convert to 0 and are skipped, as is the sender's
                    // own thread.
                    if (tid <= 0 || tid == self) continue;
                    syscall(SYS_tgkill, getpid(), tid, SIGUSR2);
                    ++m_sent;
                }
                closedir(d);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

TSignalStorm::~TSignalStorm() {
    m_stop = true;
    m_thread.join();
}
