/*
 * Polls a condition until a deadline, and reads a thread's state from /proc to tell whether it is
 * asleep in select.
 */
#include "TWait.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

bool TWait::Until(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the deadline, so it runs at least once even when ms is 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool TWait::ThreadSleepsInSelect(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string n;
        std::getline(comm, n);
        if (n != name) continue;
        std::ifstream statFile(task.path() / "stat");
        std::string stat;
        std::getline(statFile, stat);
        // The thread name stands in parentheses and may itself hold ')', so the last one counts:
        // in "12 (a b) S" it is at 7 and the state at 9.
        const size_t close = stat.rfind(')');
        const bool sleeping = close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'S';
        std::ifstream wchanFile(task.path() / "wchan");
        std::string wchan;
        std::getline(wchanFile, wchan);
        return sleeping && (wchan.find("select") != std::string::npos || wchan.empty() || wchan == "0");
    }
    return false;
}
