/*
 * Lets files in the board's state directory, and one in-process flag, steer the running program on
 * a host build. Fault, scheduling and pulse files are read afresh at each call, while the
 * screen-model switch is cached at first use. Off the host no file is consulted and fixed answers
 * are returned.
 */
#include "TBoardHooks.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

#include "TBoard.h"

namespace {
std::atomic<bool> rebootRequested{false};
}

bool TBoardHooks::Armed(const char* point) {
    if (!TBoard::IsHost()) {
        return false;
    }
    std::ifstream in(TBoard::StatePath("faults"));
    std::string line;
    while (std::getline(in, line)) {
        // The whole line must match, so a trailing space disarms a point.
        if (line == point) {
            return true;
        }
    }
    return false;
}

bool TBoardHooks::RealTimeScheduling() {
    if (!TBoard::IsHost()) {
        return true;
    }
    std::ifstream in(TBoard::StatePath("real-time"));
    std::string word;
    return (in >> word) && word == "on";
}

void TBoardHooks::RequestReboot() { rebootRequested.store(true); }

// The exchange reads and clears in one step, so requests made before a take merge into one.
bool TBoardHooks::TakeRebootRequest() { return TBoard::IsHost() && rebootRequested.exchange(false); }

bool TBoardHooks::TakePulseOrder(unsigned& count, char& totalizer) {
    if (!TBoard::IsHost()) {
        return false;
    }
    const std::string path = TBoard::StatePath("pulses");
    std::ifstream in(path);
    std::string kind;
    long n = 0;
    if (!(in >> kind >> n)) {
        return false;
    }
    in.close();
    // Removed before the checks, so "pacing 0" is dropped too, not read again at every poll.
    std::remove(path.c_str());
    if ((kind != "pacing" && kind != "totalizer") || n <= 0) {
        return false;
    }
    count = static_cast<unsigned>(n);
    totalizer = kind == "totalizer" ? 1 : 0;
    return true;
}

bool TBoardHooks::ScreenModelArmed() {
    static const bool armed = TBoard::IsHost() && std::ifstream(TBoard::StatePath("screen-model")).good();
    return armed;
}

void TBoardHooks::WriteScreenModel(const std::string& text) {
    static std::string last;
    if (!ScreenModelArmed() || text == last) return;
    const std::string path = TBoard::StatePath("screen.txt");
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        if (!out) return;
    }
    // Remembered only after the rename succeeds, so a failed write is retried when the same text
    // comes again.
    if (std::rename(tmp.c_str(), path.c_str()) == 0) last = text;
}
