/*
 * Sets and reads the fields of the board's or the module's I/O object directly, so that screens
 * can be tested with no I/O cycle running. The flag given at construction chooses the global
 * object in Fsm and AiOf, and the other methods go through these. Both objects outlive a test, so
 * Start clears what an earlier test left and Stop marks them as not running.
 */
#include "TIoProbe.h"

#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TIoScaling.h"

namespace {
constexpr u32 kModelByte = 18;  // of the module's calibration record
}  // namespace

TIoFsmBase& TIoProbe::Fsm() const {
    if (m_module) return ioFsmG;
    return intIoFsmG;
}

void TIoProbe::Start() {
    TIoFsmBase& f = Fsm();
    f.m_wake.SetStarted(true);
    f.m_wake.SetAsleep(false);
    (void)f.m_wake.TakeAgain();
    Powered(true);
    for (u8 c = 0; c < TIoFsmBase::kAOs; ++c) {
        (void)f.ClrAOHold(c);
        Ao(c, 0.0f, 0.0f, 0, 1.0f, 0.0f);
        // Ao leaves the user calibration fields alone, so they are cleared separately.
        f.m_ao[c].calLow = 0;
        f.m_ao[c].calHigh = 0;
    }
    for (u8 c = 0; c < TIOFsm::kAIs; ++c) Ai(c, 0.0f, 0.0f, 0, 1.0f, 0.0f);
    Relays(0);
    Outputs(0);
    Model(1);
    (void)f.m_wake.TakeAgain();
}

void TIoProbe::Stop() {
    TIoFsmBase& f = Fsm();
    f.m_wake.SetStarted(false);
    (void)f.m_wake.TakeAgain();
    Model(2);
}

bool TIoProbe::Refreshed() { return Fsm().m_wake.TakeAgain(); }

void TIoProbe::Powered(bool on) { Fsm().m_isAOSysPwrEn = on ? 0x7 : 0; }

std::map<u8, f32> TIoProbe::Held() const {
    std::map<u8, f32> held;
    for (u8 c = 0; c < TIoFsmBase::kAOs; ++c) {
        f32 mA = 0;
        u8 mode = 0;
        // The current and the mode are unpacked from one atomic value. The mode decides whether a
        // hold exists, so a hold at 0 mA is still listed.
        TIoScaling::UnpackHold(Fsm().m_ao[c].hold.load(), mA, mode);
        if (mode != TIoFsmBase::HOLD_NONE) held[c] = mA;
    }
    return held;
}

u8 TIoProbe::HoldMode(u8 c) const {
    f32 mA = 0;
    u8 mode = 0;
    TIoScaling::UnpackHold(Fsm().m_ao[c % TIoFsmBase::kAOs].hold.load(), mA, mode);
    return mode;
}

// Model 0 gives connected 1 and byte 0, model 1 gives 1 and 1, model 2 gives 0 and 0. On the
// board's probe the call does nothing.
void TIoProbe::Model(u8 model) {
    if (!m_module) return;
    ioFsmG.m_connected.store(model < 2 ? 1 : 0);
    ioFsmG.m_record[kModelByte] = model == 1 ? 1 : 0;
}

void TIoProbe::Relays(u8 bits) { Fsm().m_relayOn.store(bits); }

void TIoProbe::Outputs(u8 bits) { Fsm().m_doOn.store(bits); }

void TIoProbe::Ao(u8 c, f32 loop, f32 process, u16 counts, f32 mfgGain, f32 mfgOffset) {
    TIoFsmBase::AoT& ao = Fsm().m_ao[c % TIoFsmBase::kAOs];
    ao.loop.store(loop);
    ao.value.store(process);
    ao.count.store(counts);
    ao.mfgGain = mfgGain;
    ao.mfgOffset = mfgOffset;
}

TIoFsmBase::AiT& TIoProbe::AiOf(u8 c) const {
    if (m_module) return ioFsmG.m_ai[c % TIOFsm::kAIs];
    return intIoFsmG.m_ai;
}

void TIoProbe::Ai(u8 c, f32 loop, f32 process, u16 counts, f32 mfgGain, f32 mfgOffset) {
    TIoFsmBase::AiT& ai = AiOf(c);
    ai.loop.store(loop);
    ai.value.store(process);
    ai.count.store(counts);
    ai.mfgGain = mfgGain;
    ai.mfgOffset = mfgOffset;
}

void TIoProbe::AiCount(u8 c, u16 counts) { AiOf(c).count.store(counts); }

void TIoProbe::AiLoop(u8 c, f32 loop) { AiOf(c).loop.store(loop); }

void TIoProbe::AiProcess(u8 c, f32 process) { AiOf(c).value.store(process); }

void TIoProbe::AiMfgLoop(u8 c, f32 mA) {
    TIoFsmBase::AiT& ai = AiOf(c);
    ai.mfgGain = 1.0f;
    // With a count of 1000 and 12 mA wanted the offset is -988, since 1000 * 1 - 988 = 12. Set the
    // count first: changing it afterwards moves the current by the same amount.
    ai.mfgOffset = mA - static_cast<f32>(ai.count.load());
}
