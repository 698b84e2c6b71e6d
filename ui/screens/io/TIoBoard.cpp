/*
 * Forwards each board request to one of two global state machines, chosen by m_module at every
 * call. Output, relay and digital calls share a base type, so the helper Fsm picks the object for
 * them. Analog input calls choose for themselves, because the internal machine's input getters
 * take no channel. No reading is kept here.
 */
#include "TIoBoard.h"

#include "TIOFsm.h"
#include "TIntIOFsm.h"

namespace {
TIoFsmBase& Fsm(bool module) {
    // Two returns are needed because the objects have different types: each return converts its
    // own to the common base, which a single conditional expression could not do.
    if (module) return ioFsmG;
    return intIoFsmG;
}
}  // namespace

bool TIoBoard::SetAOHold(u8 c, f32 mA, u8 mode) { return Fsm(m_module).SetAOHold(c, mA, mode); }

bool TIoBoard::ClrAOHold(u8 c) { return Fsm(m_module).ClrAOHold(c); }

bool TIoBoard::VerifyAO(u8 c, f32 low, f32 high) { return Fsm(m_module).VerifyAO(c, low, high); }

u16 TIoBoard::GetAOCalLowDacCnts(u8 c) { return Fsm(m_module).GetAOCalLowDacCnts(c); }

u16 TIoBoard::GetAOCalHighDacCnts(u8 c) { return Fsm(m_module).GetAOCalHighDacCnts(c); }

void TIoBoard::Refresh() { Fsm(m_module).Refresh(); }

// Without the module c is ignored, so every channel number reads the same input. The other analog
// input getters do likewise.
u16 TIoBoard::GetAIAdcCnts(u8 c) { return m_module ? ioFsmG.GetAIAdcCnts(c) : intIoFsmG.GetAIAdcCnts(); }

f32 TIoBoard::GetAILoopValWithMfgCal(u8 c) {
    return m_module ? ioFsmG.GetAILoopValWithMfgCal(c) : intIoFsmG.GetAILoopValWithMfgCal();
}

f32 TIoBoard::GetAILoopValWithUserCal(u8 c) {
    return m_module ? ioFsmG.GetAILoopValWithUserCal(c) : intIoFsmG.GetAILoopValWithUserCal();
}

f32 TIoBoard::GetAIPrcsVal(u8 c) { return m_module ? ioFsmG.GetAIPrcsVal(c) : intIoFsmG.GetAIPrcsVal(); }

// The internal board is not asked; its type is the constant 1.
u8 TIoBoard::GetModelType() { return m_module ? ioFsmG.GetModelType() : 1; }

TIoBoard::DiagT TIoBoard::GetAODiag(u8 c) {
    const TIoFsmBase& m = Fsm(m_module);
    // The values are matched to the members of DiagT by position, so this order must follow the
    // struct and agree with both lists in GetAIDiag.
    return {m.GetAOLoopVal(c),   m.GetAOPrcsVal(c),    m.GetAODacCnts(c),   m.GetAOMfgGain(c),
            m.GetAOMfgOffset(c), m.GetAOUserGain(c), m.GetAOUserOffset(c)};
}

TIoBoard::DiagT TIoBoard::GetAIDiag(u8 c) {
    if (m_module) {
        const TIOFsm& m = ioFsmG;
        // Same layout as for an output, with the ADC counts where the DAC counts stand. The loop
        // value is the WithUserCal reading, not the WithMfgCal one.
        return {m.GetAILoopValWithUserCal(c), m.GetAIPrcsVal(c),    m.GetAIAdcCnts(c),   m.GetAIMfgGain(c),
                m.GetAIMfgOffset(c),          m.GetAIUserGain(c), m.GetAIUserOffset(c)};
    }
    const TIntIOFsm& m = intIoFsmG;
    return {m.GetAILoopValWithUserCal(), m.GetAIPrcsVal(),    m.GetAIAdcCnts(),   m.GetAIMfgGain(),
            m.GetAIMfgOffset(),          m.GetAIUserGain(), m.GetAIUserOffset()};
}

u8 TIoBoard::GetRelayStatus(u8 c) { return Fsm(m_module).GetRelayStatus(c); }

u8 TIoBoard::GetDOStatus(u8 c) { return Fsm(m_module).GetDOStatus(c); }
