/*
 * Supplies the do-nothing or in-memory objects that the four links start on, so code calling
 * through a link has a target before a real provider is there. The links are built with the
 * addresses of these objects, and WireUtilStandIns puts them back. The offset store and the SRAM
 * bytes are separate copies of one default: writing one leaves the other as it was.
 */
#include "UtilLinks.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr s32 kDefaultOffsetSecs = -25200;
constexpr u32 kOffsetBlock = 22;
constexpr u32 kDefaultBits = static_cast<u32>(kDefaultOffsetSecs);

class TDroppedEvents : public IEventSink {
public:
    void AddEvent(TEventIds::EventIdT, char) override {}
};

class TNoRebootCount : public IRebootCounter {
public:
    void IncrementRebootCounter() override {}
};

class TMemoryOffset : public ITimeOffsetStore {
public:
    s32 GetTimeOffsetSecs() override { return m_secs.load(); }
    bool PutTimeOffsetSecs(s32 secs) override {
        m_secs.store(secs);
        return true;
    }
    void Clear() { m_secs.store(kDefaultOffsetSecs); }

private:
    std::atomic<s32> m_secs{kDefaultOffsetSecs};
};

// Holds only what the calendar keeps in SRAM.
class TMemorySram : public ISramBlocks {
public:
    bool Read(u32 block, u8* data, u32 length) override {
        // Another block, a null buffer or more than 4 bytes is refused whole, with nothing copied.
        // A shorter length is accepted and copies just the leading bytes.
        if (block != kOffsetBlock || data == nullptr || length > sizeof(m_bytes)) return false;
        std::lock_guard<std::mutex> g(m_lock);
        std::memcpy(data, m_bytes, length);
        return true;
    }
    bool Write(u32 block, const u8* data, u32 length) override {
        if (block != kOffsetBlock || data == nullptr || length > sizeof(m_bytes)) return false;
        std::lock_guard<std::mutex> g(m_lock);
        std::memcpy(m_bytes, data, length);
        return true;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        // Low byte first, whatever the host's byte order: -25200 is 0xFFFF9D90, so the bytes are
        // 90 9D FF FF, the same as the initialiser of m_bytes.
        for (u32 i = 0; i < sizeof(m_bytes); ++i) m_bytes[i] = static_cast<u8>(kDefaultBits >> (8 * i));
    }

private:
    std::mutex m_lock;
    // Constant-initialised, so it is ready before any constructor runs.
    u8 m_bytes[4] = {static_cast<u8>(kDefaultBits), static_cast<u8>(kDefaultBits >> 8),
                     static_cast<u8>(kDefaultBits >> 16), static_cast<u8>(kDefaultBits >> 24)};
};

TDroppedEvents droppedEventsG;
TNoRebootCount noRebootCountG;
TMemoryOffset memoryOffsetG;
TMemorySram memorySramG;

}  // namespace

TLink<IEventSink> eventSinkLinkG("eventSink", &droppedEventsG);
TLink<ITimeOffsetStore> timeOffsetLinkG("timeOffset", &memoryOffsetG);
TLink<ISramBlocks> sramBlockLinkG("sramBlock", &memorySramG);
TLink<IRebootCounter> rebootCounterLinkG("rebootCounter", &noRebootCountG);

void WireUtilStandIns() {
    // Contents go back to the default before the links are rewired, so values left by an earlier
    // test are gone by then.
    memoryOffsetG.Clear();
    memorySramG.Clear();
    eventSinkLinkG.WireStandIn();
    timeOffsetLinkG.WireStandIn();
    sramBlockLinkG.WireStandIn();
    rebootCounterLinkG.WireStandIn();
}
