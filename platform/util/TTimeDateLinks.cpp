#include "TTimeDateLinks.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<s32> standInOffset{TTimeDateLinks::kDefaultOffsetSecs};

// The stand-in SRAM holds only what the calendar keeps there.
const u32 kOffsetBlock = 22;
// The four bytes are copied as a block, so the lock keeps a reader from seeing half of a new
// value.
std::mutex standInSramLock;
constexpr u32 kDefaultBits = static_cast<u32>(TTimeDateLinks::kDefaultOffsetSecs);
// Constant-initialised, so it is ready before any constructor runs.
u8 standInSram[4] = {static_cast<u8>(kDefaultBits), static_cast<u8>(kDefaultBits >> 8),
                     static_cast<u8>(kDefaultBits >> 16), static_cast<u8>(kDefaultBits >> 24)};

void FillStandInSram() {
    // Low byte first, matching the initialiser above and the order in which the calendar reads and
    // writes the offset.
    for (int i = 0; i < 4; ++i) standInSram[i] = static_cast<u8>(kDefaultBits >> (8 * i));
}

s32 StandInGet() { return standInOffset.load(); }

bool StandInPut(s32 secs) {
    standInOffset.store(secs);
    return true;
}

bool StandInRead(u32 block, u8* data, u32 length) {
    // Up to 4 bytes are served, and a shorter length gets the first bytes. Other blocks are
    // refused, so the caller sees a failure instead of invented data.
    if (block != kOffsetBlock || data == nullptr || length > sizeof(standInSram)) return false;
    std::lock_guard<std::mutex> g(standInSramLock);
    std::memcpy(data, standInSram, length);
    return true;
}

bool StandInWrite(u32 block, const u8* data, u32 length) {
    if (block != kOffsetBlock || data == nullptr || length > sizeof(standInSram)) return false;
    std::lock_guard<std::mutex> g(standInSramLock);
    std::memcpy(standInSram, data, length);
    return true;
}

void StandInEvent(u32, char) {}

std::atomic<TTimeDateLinks::GetOffsetFn> getOffset{StandInGet};
std::atomic<TTimeDateLinks::PutOffsetFn> putOffset{StandInPut};
std::atomic<TTimeDateLinks::SramReadFn> sramRead{StandInRead};
std::atomic<TTimeDateLinks::SramWriteFn> sramWrite{StandInWrite};
std::atomic<TTimeDateLinks::AddEventFn> addEvent{StandInEvent};

}  // namespace

void TTimeDateLinks::WireSettings(GetOffsetFn get, PutOffsetFn put) {
    getOffset.store(get != nullptr ? get : StandInGet);
    putOffset.store(put != nullptr ? put : StandInPut);
}

void TTimeDateLinks::WireSram(SramReadFn read, SramWriteFn write) {
    sramRead.store(read != nullptr ? read : StandInRead);
    sramWrite.store(write != nullptr ? write : StandInWrite);
}

void TTimeDateLinks::WireEventLog(AddEventFn add) { addEvent.store(add != nullptr ? add : StandInEvent); }

void TTimeDateLinks::Reset() {
    WireSettings(nullptr, nullptr);
    WireSram(nullptr, nullptr);
    WireEventLog(nullptr);
    standInOffset.store(kDefaultOffsetSecs);
    std::lock_guard<std::mutex> g(standInSramLock);
    FillStandInSram();
}

s32 TTimeDateLinks::GetTimeOffsetSecs() { return getOffset.load()(); }

bool TTimeDateLinks::PutTimeOffsetSecs(s32 secs) { return putOffset.load()(secs); }

bool TTimeDateLinks::ReadSram(u32 block, u8* data, u32 length) { return sramRead.load()(block, data, length); }

bool TTimeDateLinks::WriteSram(u32 block, const u8* data, u32 length) { return sramWrite.load()(block, data, length); }

void TTimeDateLinks::AddEvent(u32 id, char lock) { addEvent.load()(id, lock); }
