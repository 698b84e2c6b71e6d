#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "GPIO.h"
#include "LoggingLinks.h"
#include "Types.h"

// The five lines to the water sampler: the enable (inhibit) output, the
// flow-pacing and mechanical-totalizer pulse outputs, and the event and
// bottle inputs whose edges report a sample. The sample number lives in
// SRAM block 11.
//
// Threads: pulse orders come from the data-log and Modbus threads, the
// pulse tasks run on the system thread, the inhibit calls on the alarm and
// Modbus threads, the edge handlers on "EventPoll" and "BottlePoll", and the
// sample decoding on the sampler thread.
class TSampleDriver : public ISampleNumber {
public:
    static constexpr u32 kPaceHalfPeriodMs = 500;
    // A noisy bottle line cannot grow memory: the first edges are kept, the
    // count saturates.
    static constexpr u32 kKeptBottleEdges = 16;
    static constexpr u8 kTotalizerModel = 1;

    TSampleDriver();
    ~TSampleDriver();
    TSampleDriver(const TSampleDriver&) = delete;
    TSampleDriver& operator=(const TSampleDriver&) = delete;

    // Claims the lines (the totalizer only on model type 1), loads or resets
    // the sample number and starts the two edge threads.
    bool Init();
    // Stops the edge threads and gives the lines back.
    void Release();

    // forced 0: the alarm action, only on a change of its own state;
    // forced 1: a remote command, drives the line and leaves the state.
    void ClrInhibit(char forced);
    void SetInhibit(char forced);
    bool IsLineEnabled() const { return m_enableLevel.load() != 0; }
    // Level of the event (0) or bottle (1) input; 0 before Init.
    u8 InputLevel(u8 bottle);

    // Orders count more pulses on the totalizer (1) or pacing (0) output of
    // the sampler driver; a running train goes on with the added count.
    static void PulseGeneration(u32 count, char totalizer);
    void OrderPulses(u32 count, char totalizer);
    u32 PendingPulses(char totalizer) const;

    // The pulse tasks of the 100 ms tick, given the millisecond counter;
    // each returns 1 while pulses remain.
    u32 UpdateFlowPulseOut(u32 nowMs);
    u32 UpdateTotalizerPulseOut(u32 nowMs);
    u32 UpdateFlowPulseOut();
    u32 UpdateTotalizerPulseOut();
    bool HasTotalizer() const { return m_totLine != nullptr; }

    void ResetSampleNum() override;
    u32 UpdateSampleNumber();
    u32 GetSampleNumber() const { return m_sampleNumber.load(); }

    u8 GetSampleBottleNumber();
    // 1 success, 0 failure (also for a gap outside 50-250 ms: a sample was
    // taken but not a good one).
    u8 GetSampleSuccessOrFailureStatus();
    void ResetEventEdgeFlag() { m_isFirstEdgeOnEvent.store(0); }
    void ResetBottleNumVariables();

    // The edge threads' callbacks (on sampleG).
    static void SampleEvent(u32);
    static void BottleEvent(u32);
    // One edge at the given millisecond time.
    void OnEventEdge(u32 nowMs);
    void OnBottleEdge(u32 nowMs);
    u16 BottleEdgeCount();

private:
    struct TrainT {
        std::atomic<u32> pending;
        u8 level;
        u32 stamp;
        u8 running;
    };
    void Drive(GPIO* line, u8 level);
    void ChangeEnable(u8 enable, char forced);
    void StoreSampleNumber();
    static bool CountOff(TrainT& t);

    TrainT m_pace;
    TrainT m_tot;
    std::atomic<u32> m_sampleNumber;
    std::mutex m_edgeLock;  // the bottle-edge list and count
    u16 m_bottleEdges;
    u32 m_bottleTimes[kKeptBottleEdges];
    std::unique_ptr<GPIO> m_enableLine;
    std::unique_ptr<GPIO> m_paceLine;
    std::unique_ptr<GPIO> m_totLine;
    std::unique_ptr<GPIO> m_eventLine;
    std::unique_ptr<GPIO> m_bottleLine;
    std::mutex m_inhibitLock;
    u8 m_isInhibitedSampler;
    u8 m_isResumedSampler;
    std::atomic<u8> m_enableLevel;
    std::atomic<u8> m_isFirstEdgeOnEvent;
};

extern TSampleDriver sampleG;
