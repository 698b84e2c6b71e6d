#include "TBoardClock.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "TBoard.h"

namespace {

// A running program looks at the file again at most this often (this
// machine's milliseconds), so that a step reaches it at once without a
// file read at every clock reading.
constexpr int64_t kRecheckMs = 10;

struct PaceState {
    std::mutex lock;
    bool loaded = false;
    uint32_t rate = 1;
    int64_t realMs = 0;   // this machine's clock when the rate was set
    int64_t pacedMs = 0;  // the paced clock then
    std::string path;     // empty: no board root, real time
    int64_t checkedMs = 0;
    ino_t ino = 0;
    timespec mtime{};
};

PaceState& pace() {
    static PaceState p;
    return p;
}

int64_t ClockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int64_t RealtimeMs() { return ClockMs(CLOCK_REALTIME); }

struct ClockLine {
    uint32_t rate = 1;
    int64_t realMs = 0;
    int64_t pacedMs = 0;
};

bool ReadLine(const std::string& path, ClockLine& line) {
    std::ifstream in(path);
    std::string word;
    long long rate = 0, real = 0, paced = 0;
    if (!(in >> word >> rate >> real >> paced) || word != "rate" || rate < 1 ||
        rate > static_cast<long long>(TBoardClock::kMaxRate)) {
        return false;
    }
    line.rate = static_cast<uint32_t>(rate);
    line.realMs = real;
    line.pacedMs = paced;
    return true;
}

// The paced clock now by the file, or this machine's clock without one.
ClockLine PacedNow(const std::string& path, int64_t now) {
    ClockLine line;
    if (ReadLine(path, line)) {
        line.pacedMs += (now - line.realMs) * line.rate;
    } else {
        line.pacedMs = now;
    }
    line.realMs = now;
    return line;
}

// Replaced whole, so that a program reading it never sees half a line.
bool WriteLine(const std::string& path, const ClockLine& line) {
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "rate " << line.rate << " " << line.realMs << " " << line.pacedMs << "\n";
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Takes the file's base when it changed since the last look (a step, or a
// rate set for the next start: the base it writes keeps the clock where it
// was). The rate stays the one read at the start, as the framework tick and
// the drivers' clock do.
void Recheck(PaceState& p, bool first) {
    struct stat st {};
    if (stat(p.path.c_str(), &st) != 0) return;
    if (!first && st.st_ino == p.ino && st.st_mtim.tv_sec == p.mtime.tv_sec && st.st_mtim.tv_nsec == p.mtime.tv_nsec) {
        return;
    }
    ClockLine line;
    if (!ReadLine(p.path, line)) return;  // keeps the last good base
    p.ino = st.st_ino;
    p.mtime = st.st_mtim;
    if (first) p.rate = line.rate;
    p.realMs = line.realMs;
    p.pacedMs = line.pacedMs;
}

PaceState& Loaded() {
    PaceState& p = pace();
    if (!p.loaded) {
        p.loaded = true;
        p.rate = 1;
        p.realMs = p.pacedMs = 0;
        p.path.clear();
        // A process without a board root (a test of the time base alone)
        // runs at real time.
        const char* root = std::getenv(TBoard::kRootVariable);
        if (TBoard::IsHost() && root != nullptr && root[0] != '\0') {
            p.path = TBoard::StatePath("clock");
            p.checkedMs = ClockMs(CLOCK_MONOTONIC);
            Recheck(p, true);
        }
    }
    return p;
}

}  // namespace

uint32_t TBoardClock::Rate() {
    PaceState& p = pace();
    std::lock_guard<std::mutex> g(p.lock);
    return Loaded().rate;
}

int64_t TBoardClock::PacedRealtimeMs() {
    PaceState& p = pace();
    std::lock_guard<std::mutex> g(p.lock);
    Loaded();
    if (!p.path.empty()) {
        const int64_t mono = ClockMs(CLOCK_MONOTONIC);
        if (mono - p.checkedMs >= kRecheckMs || mono < p.checkedMs) {
            p.checkedMs = mono;
            Recheck(p, false);
        }
    }
    return p.pacedMs + (RealtimeMs() - p.realMs) * static_cast<int64_t>(p.rate);
}

void TBoardClock::Reload() {
    PaceState& p = pace();
    std::lock_guard<std::mutex> g(p.lock);
    p.loaded = false;
}

bool TBoardClock::Write(const std::string& root, uint32_t rate) {
    if (rate < 1 || rate > kMaxRate) return false;
    const std::string path = root + "/board/clock";
    ClockLine line = PacedNow(path, RealtimeMs());
    line.rate = rate;
    return WriteLine(path, line);
}

bool TBoardClock::Step(const std::string& root, int64_t seconds) {
    if (seconds < 1 || seconds > kMaxStepSeconds) return false;
    const std::string path = root + "/board/clock";
    const int64_t now = RealtimeMs();
    ClockLine line;
    if (!ReadLine(path, line)) line.rate = 1;
    line = ClockLine{line.rate, now, PacedNow(path, now).pacedMs + seconds * 1000};
    return WriteLine(path, line);
}
