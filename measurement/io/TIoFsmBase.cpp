/*
 * Takes refresh and hold requests from other threads and publishes the channel results those
 * threads read back. A request stores its data first and then asks m_wake whether to post, so the
 * object does the work in its own thread. LeaveSleep and EnterSleep mark the two ends of a cycle;
 * a request noted between them becomes another wake-up when EnterSleep runs. The input samples
 * change only under m_lock, while counts, currents and values are atomics.
 */
#include "TIoFsmBase.h"

#include <limits>

#include "TIoCalCheck.h"
#include "TIoScaling.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "ZpkSignals.h"

namespace {
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
}  // namespace

TIoFsmBase::TIoFsmBase(QP::QStateHandler initial, u32 digitalChans)
    : QP::QActive(initial),
      m_refreshTimer(this, IO_REFRESH_TIMEOUT_SIG),
      m_isAOSysPwrEn(0),
      m_relayOn(0),
      m_doOn(0),
      m_digitalChans(digitalChans) {
    // An empty hold carries NaN as its current, so it cannot pass for a real 0 mA.
    for (auto& ao : m_ao) ao.hold.store(TIoScaling::PackHold(kNaN, HOLD_NONE));
}

// ---- calls from other threads ---------------------------------------------------

void TIoFsmBase::Refresh() {
    if (m_wake.Request()) PostWake();
}

bool TIoFsmBase::SetAOHold(u8 c, f32 mA, u8 mode) {
    // The range test comes first because c is also the shift and the index.
    const bool powered = c < kAOs && (m_isAOSysPwrEn & (1u << c)) != 0;
    const bool ok = powered && TIoScaling::HoldAccepted(mA, mode);
    if (!ok) {
        // A refused request also ends any hold set earlier; ClrAOHold checks c again itself.
        ClrAOHold(c);
        return false;
    }
    m_ao[c].hold.store(TIoScaling::PackHold(mA, mode));
    Refresh();
    return true;
}

bool TIoFsmBase::ClrAOHold(u8 c) {
    if (c >= kAOs) return false;
    m_ao[c].hold.store(TIoScaling::PackHold(kNaN, HOLD_NONE));
    Refresh();
    return true;
}

bool TIoFsmBase::VerifyAO(u8 c, f32 ml, f32 mh) {
    if (c >= kAOs) return false;
    AoT& ao = m_ao[c];
    u16 low = 0, high = 0;
    // The counts start at 0 and are stored even when the check fails.
    const bool ok = TIoCalCheck::VerifyAO(ml, mh, AoCalPgm(TPgmFile::GetPgm(), c).scale, ao.mfgGain, ao.mfgOffset,
                                          &low, &high);
    ao.calLow = low;
    ao.calHigh = high;
    return ok;
}

f32 TIoFsmBase::GetAOPrcsVal(u8 c) const { return c < kAOs ? m_ao[c].value.load() : kNaN; }

f32 TIoFsmBase::GetAOLoopVal(u8 c) const { return c < kAOs ? m_ao[c].loop.load() : kNaN; }

bool TIoFsmBase::GetAOMfgCal(u8 c, f32& gain, f32& offset) const {
    if (c >= kAOs) return false;
    gain = m_ao[c].mfgGain;
    offset = m_ao[c].mfgOffset;
    return true;
}

f32 TIoFsmBase::GetAOUserGain(u8 c) const {
    if (c >= kAOs) return 1.0f;
    const AoCalPgmT p = AoCalPgm(TPgmFile::GetPgm(), c);
    return TIoScaling::AoUserGain(p.measuredLow, p.measuredHigh);
}

f32 TIoFsmBase::GetAOUserOffset(u8 c) const {
    if (c >= kAOs) return 0.0f;
    const AoCalPgmT p = AoCalPgm(TPgmFile::GetPgm(), c);
    return TIoScaling::AoUserOffset(p.measuredLow, p.measuredHigh);
}

// ---- the object's own thread ----------------------------------------------------

void TIoFsmBase::SubscribeAll(const QP::QSignal* sigs, u32 count) {
    for (u32 i = 0; i < count; ++i) subscribe(sigs[i]);
}

void TIoFsmBase::StopRefresh(const QP::QSignal* sigs, u32 count) {
    m_refreshTimer.disarm();
    // A request still noted here would make a later EnterSleep queue another cycle.
    m_wake.ClearAgain();
    for (u32 i = 0; i < count; ++i) unsubscribe(sigs[i]);
}

void TIoFsmBase::EnterSleep(u32 ticks) {
    // Asleep is set before the noted request is taken. The other way round, a request arriving
    // between the two steps would only be noted and would wait for the timer.
    m_wake.SetAsleep(true);
    if (m_wake.TakeAgain()) {
        QueueWake();
    } else {
        // One shot with no repeat interval, so each sleep arms it anew.
        m_refreshTimer.armX(ticks, 0);
    }
    // Until the first sleep gets here, Request drops what it is asked.
    m_wake.SetStarted(true);
}

void TIoFsmBase::LeaveSleep() {
    m_wake.SetAsleep(false);
    m_refreshTimer.disarm();
}

void TIoFsmBase::QueueWake() {
    if (m_wake.Queue()) PostWake();
}

void TIoFsmBase::WakeWhileRunning() {
    // The event has been consumed, so the queued flag must fall; left set, Queue would refuse
    // later wake-ups. The request itself is kept for EnterSleep.
    m_wake.Taken();
    m_wake.SetAgain();
}

void TIoFsmBase::AddFlow(TIoTotalizer& totals, TPgmSettings* pgm, f32 avg, const FlowSrcT& src) {
    const f32 v = totals.Update(avg, static_cast<char>(pgm->GetVirtualTotEnableFlag(src.virtualTot) != 0));
    const bool mech = pgm->GetMechTotEnableFlag() != 0 && pgm->GetMechTotFlowSrc() == src.mechTot;
    totals.Pulses(v, mech, pgm->GetMechTotVolumePerPulse(), pgm->GetPacingSrc() == src.pacing, pgm->GetPacingIntvl());
}

void TIoFsmBase::ClearAOValues(u32 c) {
    m_ao[c].count.store(0);
    m_ao[c].value.store(0.0f);
    m_ao[c].loop.store(0.0f);
    m_ao[c].calLow = 0;
    m_ao[c].calHigh = 0;
}

void TIoFsmBase::ClearAI(AiT& ai) {
    ai.count.store(0);
    // NaN keeps a lost reading apart from a true 0 mA.
    ai.loop.store(kNaN);
    ai.value.store(kNaN);
    std::lock_guard<std::mutex> g(m_lock);
    ai.samples.clear();
}

void TIoFsmBase::TakeAIReading(AiT& ai, s32 raw, const AiPgmT& pgm) {
    const f32 mA = TIoScaling::AiLoopCurrent(raw, ai.mfgGain, ai.mfgOffset, pgm.lowCalCnt, pgm.highCalCnt);
    const f32 value = TIoScaling::AiProcessValue(mA, pgm.scale, pgm.lowPv, pgm.highPv);
    ai.count.store(TIoScaling::AiCount(raw));
    ai.loop.store(mA);
    ai.value.store(value);
    std::lock_guard<std::mutex> g(m_lock);
    ai.samples.push_back(value);
}
