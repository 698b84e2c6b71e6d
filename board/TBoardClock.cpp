#include "TBoardClock.h"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "TBoard.h"

namespace {

struct PaceState {
    std::mutex lock;
    bool loaded = false;
    uint32_t rate = 1;
    int64_t realMs = 0;   // this machine's clock when the rate was set
    int64_t pacedMs = 0;  // the paced clock then
};

PaceState& pace() {
    static PaceState p;
    return p;
}

int64_t RealtimeMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

const PaceState& Loaded() {
    PaceState& p = pace();
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.loaded) {
        p.loaded = true;
        p.rate = 1;
        p.realMs = p.pacedMs = 0;
        // A process without a board root (a test of the time base alone)
        // runs at real time.
        const char* root = std::getenv(TBoard::kRootVariable);
        if (TBoard::IsHost() && root != nullptr && root[0] != '\0') {
            std::ifstream in(TBoard::StatePath("clock"));
            std::string word;
            long long rate = 0, real = 0, paced = 0;
            if (in >> word >> rate >> real >> paced && word == "rate" && rate >= 1 &&
                rate <= static_cast<long long>(TBoardClock::kMaxRate)) {
                p.rate = static_cast<uint32_t>(rate);
                p.realMs = real;
                p.pacedMs = paced;
            }
        }
    }
    return p;
}

}  // namespace

uint32_t TBoardClock::Rate() { return Loaded().rate; }

int64_t TBoardClock::PacedRealtimeMs() {
    const PaceState& p = Loaded();
    const int64_t now = RealtimeMs();
    return p.pacedMs + (now - p.realMs) * static_cast<int64_t>(p.rate);
}

void TBoardClock::Reload() {
    PaceState& p = pace();
    std::lock_guard<std::mutex> g(p.lock);
    p.loaded = false;
}

bool TBoardClock::Write(const std::string& root, uint32_t rate) {
    if (rate < 1 || rate > kMaxRate) return false;
    const std::string path = root + "/board/clock";
    const int64_t now = RealtimeMs();
    int64_t paced = now;
    {
        std::ifstream in(path);
        std::string word;
        long long oldRate = 0, real = 0, oldPaced = 0;
        if (in >> word >> oldRate >> real >> oldPaced && word == "rate" && oldRate >= 1) {
            paced = oldPaced + (now - real) * oldRate;
        }
    }
    std::ofstream out(path, std::ios::trunc);
    out << "rate " << rate << " " << now << " " << paced << "\n";
    return static_cast<bool>(out.flush());
}
