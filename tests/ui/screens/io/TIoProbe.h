#pragma once
#include <map>

#include "TIoFsmBase.h"
#include "Types.h"

// The state one of the I/O objects (intIoFsmG or ioFsmG) keeps of its last
// cycle, set by a test as the cycle would leave it, and the holds and
// refresh requests the screens leave in it. The object is not started:
// Start marks it running, so that a refresh request is noted instead of
// posted.
class TIoProbe {
public:
    explicit TIoProbe(bool module) : m_module(module) {}

    // Running, all outputs powered, no holds, no values; the module
    // connected as an RT5404.
    void Start();
    // Not started again; no module.
    void Stop();

    // Whether a refresh was asked for since the last call.
    bool Refreshed();
    // Outputs powered (holds taken) or not.
    void Powered(bool on);
    // The holds in force, output -> mA.
    std::map<u8, f32> Held() const;
    // The mode of an output's hold (HOLD_NONE when free).
    u8 HoldMode(u8 c) const;
    // The module's model: 0 RT5401, 1 RT5404, 2 none.
    void Model(u8 model);
    void Relays(u8 bits);
    void Outputs(u8 bits);
    // An output's last values and manufacturing calibration.
    void Ao(u8 c, f32 loop, f32 process, u16 counts, f32 mfgGain, f32 mfgOffset);
    // An input's last values and manufacturing calibration (the board has
    // input 0 only).
    void Ai(u8 c, f32 loop, f32 process, u16 counts, f32 mfgGain, f32 mfgOffset);
    void AiCount(u8 c, u16 counts);
    void AiLoop(u8 c, f32 loop);
    void AiProcess(u8 c, f32 process);
    // The loop current through the manufacturing calibration: the count
    // times a gain of 1 plus an offset.
    void AiMfgLoop(u8 c, f32 mA);

private:
    TIoFsmBase& Fsm() const;
    TIoFsmBase::AiT& AiOf(u8 c) const;
    bool m_module;
};
