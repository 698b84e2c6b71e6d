/*
 * Drives the sampler's outputs and decodes its two inputs. Pulse orders only add to a pending
 * count, and the periodic update calls work that count off by stepping a small low-high cycle for
 * each output against the millisecond counter. On the input side, the first event edge after
 * ResetEventEdgeFlag clears the bottle edges, later bottle edges are timed and counted, and the
 * bottle number and sample status are read from them. Init has to run before a line moves; until
 * then, and after Release, driving an output does nothing.
 */
#include "TSampleDriver.h"

#include "ProcessFlags.h"
#include "QAssert.h"
#include "TEvt.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSramDriver.h"
#include "TTimer.h"
#include "ZpkSignals.h"

namespace {
const char* const kModule = "'TSampleDriver'";
constexpr u32 kEdgeArg = 1;  // the edge threads refuse an argument of 0
// Stands in for both the pulse width and the pause when there is no program.
constexpr u16 kDefaultTotMs = 100;
constexpr u8 kLow = 0;
constexpr u8 kHigh = 1;
}  // namespace

TSampleDriver::TSampleDriver()
    : m_pace{{0}, kLow, 0, 0},
      m_tot{{0}, kLow, 0, 0},
      m_sampleNumber(0),
      m_bottleEdges(0),
      m_bottleTimes{},
      m_isInhibitedSampler(1),
      m_isResumedSampler(0),
      m_enableLevel(0),
      m_isFirstEdgeOnEvent(0) {}

TSampleDriver::~TSampleDriver() { Release(); }

// Outputs are claimed low and the sample number is loaded before the edge waits start, so a
// callback finds the driver set up.
bool TSampleDriver::Init() {
    m_enableLine.reset(new GPIO(GPIO::BANK_0, 11, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    m_paceLine.reset(new GPIO(GPIO::BANK_3, 16, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    if (mfgSettingsG.GetModelType() == kTotalizerModel) {
        m_totLine.reset(new GPIO(GPIO::BANK_2, 17, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    }
    {
        std::lock_guard<std::mutex> g(m_inhibitLock);
        m_isInhibitedSampler = 1;
        m_isResumedSampler = 0;
    }
    m_enableLevel.store(kLow);
    if (isFirstTimeG) {
        ResetSampleNum();
    } else {
        u8 b[4];
        if (!sramG.Read(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_SAMPLE_NUMBER), b, sizeof b)) {
            Q_FAIL(kModule);
            return false;
        }
        m_sampleNumber.store(TLeBytes::GetU32(b));
    }
    m_eventLine.reset(new GPIO(GPIO::BANK_2, 24, GPIO::DIR_IN, GPIO::VALUE_LOW));
    m_bottleLine.reset(new GPIO(GPIO::BANK_2, 25, GPIO::DIR_IN, GPIO::VALUE_LOW));
    // The chain stops at the first failure, so no edge wait starts unless both inputs accepted
    // their edge type. The lines already claimed stay so until Release.
    bool ok = m_eventLine->setEdgeType(GPIO::EDGE_BOTH) && m_bottleLine->setEdgeType(GPIO::EDGE_BOTH);
    ok = ok && m_eventLine->waitForEdge(&TSampleDriver::SampleEvent, "EventPoll", kEdgeArg);
    ok = ok && m_bottleLine->waitForEdge(&TSampleDriver::BottleEvent, "BottlePoll", kEdgeArg);
    return ok;
}

// Both edge waits are cancelled before the lines they use are destroyed.
void TSampleDriver::Release() {
    if (m_eventLine) m_eventLine->waitForEdgeCancel();
    if (m_bottleLine) m_bottleLine->waitForEdgeCancel();
    m_eventLine.reset();
    m_bottleLine.reset();
    m_enableLine.reset();
    m_paceLine.reset();
    m_totLine.reset();
}

void TSampleDriver::Drive(GPIO* line, u8 level) {
    if (line != nullptr) (void)line->setValue(level != 0 ? GPIO::VALUE_HIGH : GPIO::VALUE_LOW);
}

u8 TSampleDriver::InputLevel(u8 bottle) {
    GPIO* line = bottle != 0 ? m_bottleLine.get() : m_eventLine.get();
    return line != nullptr && line->getValue() == GPIO::VALUE_HIGH ? 1 : 0;
}

void TSampleDriver::ClrInhibit(char forced) { ChangeEnable(kHigh, forced); }
void TSampleDriver::SetInhibit(char forced) { ChangeEnable(kLow, forced); }

void TSampleDriver::ChangeEnable(u8 enable, char forced) {
    std::lock_guard<std::mutex> g(m_inhibitLock);
    if (forced == 0) {
        // The alarm's form acts only on a change of its own state, so a
        // forced state lasts until the alarm next turns on or off.
        const u8 inhibited = enable == kHigh ? 0 : 1;
        // The two flags are always opposites. From the start state of inhibited 1 and resumed 0,
        // ClrInhibit(0) passes, swaps them and raises the line; a second ClrInhibit(0) returns
        // here. A forced call skips this block and drives the line each time.
        if (m_isInhibitedSampler == inhibited || m_isResumedSampler != inhibited) return;
        m_isInhibitedSampler = inhibited;
        m_isResumedSampler = static_cast<u8>(1 - inhibited);
    }
    m_enableLevel.store(enable);
    Drive(m_enableLine.get(), enable);
}

void TSampleDriver::PulseGeneration(u32 count, char totalizer) { sampleG.OrderPulses(count, totalizer); }

void TSampleDriver::OrderPulses(u32 count, char totalizer) {
    if (count == 0) return;
    if (totalizer != 0) {
        // Dropped here because without a totalizer line nothing would ever count these pulses
        // down.
        if (mfgSettingsG.GetModelType() != kTotalizerModel) return;  // no mechanical totalizer
        m_tot.pending.fetch_add(count);
    } else {
        // Added, not replaced: the pulses pending stand for volume that has
        // already left the caller's residue.
        m_pace.pending.fetch_add(count);
    }
}

u32 TSampleDriver::PendingPulses(char totalizer) const {
    return totalizer != 0 ? m_tot.pending.load() : m_pace.pending.load();
}

// Only the system thread counts down, so a pending count seen above 0 stays so.
bool TSampleDriver::CountOff(TrainT& t) {
    t.pending.fetch_sub(1);
    return t.pending.load() != 0;
}

u32 TSampleDriver::UpdateFlowPulseOut() { return UpdateFlowPulseOut(sysTimeG.load()); }
u32 TSampleDriver::UpdateTotalizerPulseOut() { return UpdateTotalizerPulseOut(sysTimeG.load()); }

// A train starts with a low half period. Two pulses ordered before a first call at 0 ms go high at
// 500, low at 1000, high at 1500 and low at 2000, where the count reaches 0 and the train stops.
u32 TSampleDriver::UpdateFlowPulseOut(u32 nowMs) {
    TrainT& t = m_pace;
    if (t.pending.load() == 0) {
        t.running = 0;
        return 0;
    }
    if (t.running == 0) {
        t.stamp = nowMs;
        t.level = kLow;
        t.running = 1;
    }
    if (nowMs - t.stamp >= kPaceHalfPeriodMs) {
        if (t.level == kHigh) {
            t.level = kLow;
            // A pulse is counted off on its falling edge, so the pending count includes the one in
            // progress.
            if (!CountOff(t)) t.running = 0;
        } else {
            t.level = kHigh;
        }
        Drive(m_paceLine.get(), t.level);
        // Restarting from the actual time means that a late call lengthens a half period and never
        // shortens the next.
        t.stamp = nowMs;
    }
    return t.running;
}

u32 TSampleDriver::UpdateTotalizerPulseOut(u32 nowMs) {
    TrainT& t = m_tot;
    if (m_totLine == nullptr || t.pending.load() == 0) {
        t.running = 0;
        return 0;
    }
    if (t.running == 0) {
        t.stamp = nowMs;
        t.level = kLow;
        t.running = 1;
    }
    // The settings are read on each call, so a changed width or pause applies to a train already
    // running.
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    const u16 width = pgm != nullptr ? pgm->GetMechTotPlseWidth() : kDefaultTotMs;
    const u16 pause = pgm != nullptr ? pgm->GetMechTotDelayBtwnPlse() : kDefaultTotMs;
    const u32 elapsed = nowMs - t.stamp;  // unsigned: a wrap of the counter is harmless
    // The low phase lasts the pause and comes before the first pulse as well. A phase ends at the
    // first call that finds its time reached: with calls every 100 ms, a setting of 150 lasts 200
    // ms.
    if (t.level == kLow && elapsed >= pause) {
        t.level = kHigh;
        t.stamp = nowMs;
        Drive(m_totLine.get(), t.level);
    } else if (t.level == kHigh && elapsed >= width) {
        t.level = kLow;
        t.stamp = nowMs;
        Drive(m_totLine.get(), t.level);
        if (!CountOff(t)) t.running = 0;
    }
    return t.running;
}

// Writes the same four bytes that Init reads back when it is not a first start.
void TSampleDriver::StoreSampleNumber() {
    u8 b[4];
    TLeBytes::PutU32(b, m_sampleNumber.load());
    if (!sramG.Write(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_SAMPLE_NUMBER), b, sizeof b)) {
        Q_FAIL(kModule);
    }
}

void TSampleDriver::ResetSampleNum() {
    m_sampleNumber.store(0);
    StoreSampleNumber();
}

u32 TSampleDriver::UpdateSampleNumber() {
    m_sampleNumber.fetch_add(1);
    StoreSampleNumber();
    return m_sampleNumber.load();
}

// The first two edges belong to no bottle, and each further pair stands for one: 3 or 4 edges give
// 1, and 5 or 6 give 2. Halving an even count gives one too many, hence the decrement. Results
// above 255 are held at 255.
u8 TSampleDriver::GetSampleBottleNumber() {
    const u16 n = BottleEdgeCount();
    if (n < 3) return 0;
    u32 bottle = n / 2u;
    if (n % 2u == 0) --bottle;
    return static_cast<u8>(bottle > 0xFF ? 0xFF : bottle);
}

u8 TSampleDriver::GetSampleSuccessOrFailureStatus() {
    std::lock_guard<std::mutex> g(m_edgeLock);
    if (m_bottleEdges < 3) return 0;
    const u32 d = m_bottleTimes[2] - m_bottleTimes[1];
    return (d >= 50 && d <= 159) ? 1 : 0;
}

void TSampleDriver::ResetBottleNumVariables() {
    std::lock_guard<std::mutex> g(m_edgeLock);
    // Only the count is cleared. The old times stay until new edges overwrite them, so a reader
    // has to check the count before using an entry.
    m_bottleEdges = 0;
}

u16 TSampleDriver::BottleEdgeCount() {
    std::lock_guard<std::mutex> g(m_edgeLock);
    return m_bottleEdges;
}

void TSampleDriver::SampleEvent(u32) { sampleG.OnEventEdge(sysTimeG.load()); }
void TSampleDriver::BottleEvent(u32) { sampleG.OnBottleEdge(sysTimeG.load()); }

void TSampleDriver::OnEventEdge(u32 nowMs) {
    // The exchange tests and sets the flag in one step, so only the first edge clears the bottle
    // count. Until ResetEventEdgeFlag is called, later event edges leave the count running.
    if (m_isFirstEdgeOnEvent.exchange(1) == 0) ResetBottleNumVariables();
    TEvt::Publish(SAMPLER_EVENT_SIG, nowMs);
}

void TSampleDriver::OnBottleEdge(u32 nowMs) {
    std::lock_guard<std::mutex> g(m_edgeLock);
    if (m_bottleEdges < kKeptBottleEdges) m_bottleTimes[m_bottleEdges] = nowMs;
    // Without the stop at 0xFFFF the count would wrap to 0 and new edges would overwrite the kept
    // times.
    if (m_bottleEdges < 0xFFFF) ++m_bottleEdges;
}
