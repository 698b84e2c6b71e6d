#pragma once
#include <atomic>
#include <mutex>
#include <vector>

#include "TIoTotalizer.h"
#include "TIoWake.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class TPgmSettings;

// What the internal I/O board object and the I/O module object share: the
// refresh timer and the wake-ups that end their sleep, the reading of a
// 4-20 mA input, the three outputs' calibration and hold, the relay and digital output bits that the
// alarm actions set, and the lock over input samples and totals. Each board
// keeps its own states, signals, devices and program fields.
class TIoFsmBase : public QP::QActive {
public:
    enum HoldModeT : u8 { HOLD_NONE = 0, HOLD_MFG_CAL = 1, HOLD_USER_CAL = 2 };
    static constexpr u32 kAOs = 3;

    // Wakes the object for a refresh; at most one wake-up is queued, a
    // refresh asked for while one runs is done once more after it.
    void Refresh();

    // An output that is not powered, or a current the mode refuses, clears
    // the hold and is refused.
    bool SetAOHold(u8 c, f32 mA, u8 mode);
    bool ClrAOHold(u8 c);
    // Checks the measured currents against the output's scale and keeps the
    // DAC counts of the calibration.
    bool VerifyAO(u8 c, f32 measuredLow, f32 measuredHigh);

    // An output out of range reads 0 (gains 1, values NaN).
    u16 GetAODacCnts(u8 c) const { return c < kAOs ? m_ao[c].count.load() : 0; }
    f32 GetAOPrcsVal(u8 c) const;
    f32 GetAOLoopVal(u8 c) const;
    // Counts per mA and count offset; false for an output out of range.
    bool GetAOMfgCal(u8 c, f32& gain, f32& offset) const;
    f32 GetAOMfgGain(u8 c) const { return c < kAOs ? m_ao[c].mfgGain : 1.0f; }
    f32 GetAOMfgOffset(u8 c) const { return c < kAOs ? m_ao[c].mfgOffset : 0.0f; }
    f32 GetAOUserGain(u8 c) const;
    f32 GetAOUserOffset(u8 c) const;
    u16 GetAOCalLowDacCnts(u8 c) const { return c < kAOs ? m_ao[c].calLow : 0; }
    u16 GetAOCalHighDacCnts(u8 c) const { return c < kAOs ? m_ao[c].calHigh : 0; }
    u8 GetRelayStatus(u8 c) const { return c < m_digitalChans ? (m_relayOn.load() >> c) & 1u : 0; }
    u8 GetDOStatus(u8 c) const { return c < m_digitalChans ? (m_doOn.load() >> c) & 1u : 0; }

    // The I/O screens' tests set the state a cycle leaves behind.
    friend class TIoProbe;

protected:
    struct AiT {
        f32 mfgGain = 1.0f;
        f32 mfgOffset = 0.0f;
        std::atomic<u16> count{0};
        std::atomic<f32> loop{0.0f};
        std::atomic<f32> value{0.0f};
        std::vector<f32> samples;  // under m_lock
    };
    // An input's fields in the program that its reading uses.
    struct AiPgmT {
        u16 lowCalCnt;
        u16 highCalCnt;
        u8 scale;
        f32 lowPv;
        f32 highPv;
    };
    struct AoT {
        f32 mfgGain = 1.0f;
        f32 mfgOffset = 0.0f;
        std::atomic<u16> count{0};
        std::atomic<f32> value{0.0f};
        std::atomic<f32> loop{0.0f};
        u16 calLow = 0;
        u16 calHigh = 0;
        // Hold current and mode, set together (f32 bits low, mode high).
        std::atomic<u64> hold{0};
    };
    // An output's fields in the program that its calibration uses.
    struct AoCalPgmT {
        u8 scale;
        f32 measuredLow;
        f32 measuredHigh;
    };
    // Flow sources of this input in the program: its software totalizer,
    // and the sources that name it for the mechanical totalizer and the
    // pacing.
    struct FlowSrcT {
        u32 virtualTot;
        u8 mechTot;
        u8 pacing;
    };

    TIoFsmBase(QP::QStateHandler initial, u32 digitalChans);

    // Posts a wake-up to the object itself.
    virtual void PostWake() = 0;
    virtual AoCalPgmT AoCalPgm(TPgmSettings* pgm, u8 c) const = 0;

    void SubscribeAll(const QP::QSignal* sigs, u32 count);
    // At reboot: the timer stopped, no further cycle, the signals left.
    void StopRefresh(const QP::QSignal* sigs, u32 count);
    // Sleeping: a refresh asked for during the last cycle wakes the object
    // at once, else the timer does after `ticks`.
    void EnterSleep(u32 ticks);
    void LeaveSleep();
    // A wake-up unless one is queued already.
    void QueueWake();
    // A wake-up that arrives while the object runs: one more cycle.
    void WakeWhileRunning();
    // The volume of an input's average flow added to its totals and turned
    // into pulses. Call with m_lock held.
    static void AddFlow(TIoTotalizer& totals, TPgmSettings* pgm, f32 avg, const FlowSrcT& src);
    void ClearAOValues(u32 c);
    // A lost reading: no count, no values, no samples.
    void ClearAI(AiT& ai);
    // A raw count scaled to a loop current and a process value, kept and
    // added to the input's samples.
    void TakeAIReading(AiT& ai, s32 raw, const AiPgmT& pgm);
    static f32 AILoopWithMfgCal(const AiT& ai) {
        return static_cast<f32>(ai.count.load()) * ai.mfgGain + ai.mfgOffset;
    }

    QP::QTimeEvt m_refreshTimer;
    TIoWake m_wake;
    TRebootAck m_rebootAck;
    AoT m_ao[kAOs];
    // Powered outputs, bit n = output n.
    u8 m_isAOSysPwrEn;
    std::atomic<u8> m_relayOn;
    std::atomic<u8> m_doOn;
    std::mutex m_lock;

private:
    const u32 m_digitalChans;
};
