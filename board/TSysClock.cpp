/*
 * Answers the time from the first source that applies: a frozen value, the kernel clock on the
 * unit, or the paced host clock plus an offset. The offset is read from its file on first use and
 * cached under a mutex, and Set rewrites both together.
 */
#include "TSysClock.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include "TBoard.h"
#include "TBoardClock.h"

namespace {

std::atomic<bool> frozen{false};
std::atomic<int64_t> frozenAt{0};

struct OffsetState {
    std::mutex lock;
    bool loaded = false;
    int64_t seconds = 0;
};

OffsetState& offset() {
    static OffsetState o;
    return o;
}

std::string OffsetFile() { return TBoard::StatePath("clock_offset"); }

int64_t LoadedOffset() {
    OffsetState& o = offset();
    std::lock_guard<std::mutex> g(o.lock);
    if (!o.loaded) {
        // Set even if the file is missing or unreadable, so the offset stays 0 without a new try
        // at each call.
        o.loaded = true;
        std::ifstream in(OffsetFile());
        long long v = 0;
        if (in >> v) {
            o.seconds = v;
        }
    }
    return o.seconds;
}

}  // namespace

time_t TSysClock::Now() {
    if (frozen.load()) {
        return static_cast<time_t>(frozenAt.load());
    }
    if (!TBoard::IsHost()) {
        return time(nullptr);
    }
    return static_cast<time_t>(TBoardClock::PacedRealtimeMs() / 1000 + LoadedOffset());
}

int64_t TSysClock::NowMs() {
    if (frozen.load()) {
        return frozenAt.load() * 1000;
    }
    if (TBoard::IsHost()) {
        return TBoardClock::PacedRealtimeMs() + LoadedOffset() * 1000;
    }
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int64_t TSysClock::Offset() { return TBoard::IsHost() ? LoadedOffset() : 0; }

void TSysClock::Set(time_t t) {
    if (frozen.load()) {
        frozenAt.store(t);
        return;
    }
    if (!TBoard::IsHost()) {
        return;  // the unit's clock is set through the shell
    }
    OffsetState& o = offset();
    std::lock_guard<std::mutex> g(o.lock);
    o.loaded = true;
    // With the paced clock at 1000500 ms, setting 1600 stores 600, and Now gives 1000 + 600 =
    // 1600.
    o.seconds = static_cast<int64_t>(t) - TBoardClock::PacedRealtimeMs() / 1000;
    std::ofstream out(OffsetFile(), std::ios::trunc);
    out << o.seconds << "\n";
}

void TSysClock::Freeze(time_t t) {
    // Stored before the flag, so a reader that sees the freeze also sees its time.
    frozenAt.store(t);
    frozen.store(true);
}

void TSysClock::Advance(time_t seconds) { frozenAt.fetch_add(seconds); }

void TSysClock::Release() { frozen.store(false); }

void TSysClock::Reload() {
    TBoardClock::Reload();
    OffsetState& o = offset();
    std::lock_guard<std::mutex> g(o.lock);
    o.loaded = false;
    // Needed besides the flag: under a new root without an offset file the old seconds would stay
    // in force.
    o.seconds = 0;
}
