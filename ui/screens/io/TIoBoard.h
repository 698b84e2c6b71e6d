#pragma once
#include "TIoTwin.h"
#include "Types.h"

// One of the two I/O objects as the I/O screens use it: each call goes to
// the internal board's object or to the module's. The board has one analog
// input: its input calls ignore the channel.
class TIoBoard {
public:
    explicit TIoBoard(TIoTwin::TwinT twin) : m_module(twin == TIoTwin::TWIN_MODULE) {}

    // false when the object refused the hold (output not on or not powered,
    // no module, a current outside the mode's range).
    bool SetAOHold(u8 chan, f32 mA, u8 mode);
    bool ClrAOHold(u8 chan);
    // Computes the converter counts of the measured currents (kept for the
    // two getters); false when they are out of range.
    bool VerifyAO(u8 chan, f32 measuredLow, f32 measuredHigh);
    u16 GetAOCalLowDacCnts(u8 chan);
    u16 GetAOCalHighDacCnts(u8 chan);
    void Refresh();
    // An analog input's last conversion: the raw count, the loop current
    // through the manufacturing and through the user calibration, the
    // process value.
    u16 GetAIAdcCnts(u8 chan);
    f32 GetAILoopValWithMfgCal(u8 chan);
    f32 GetAILoopValWithUserCal(u8 chan);
    f32 GetAIPrcsVal(u8 chan);
    // The module's model: 0 RT5401, 1 RT5404, 2 none; the board reads 1.
    u8 GetModelType();
    // An analog channel as of the object's last cycle: loop current,
    // process value, converter count and the calibration constants.
    struct DiagT {
        f32 loop;
        f32 process;
        u16 counts;
        f32 mfgGain;
        f32 mfgOffset;
        f32 userGain;
        f32 userOffset;
    };
    DiagT GetAODiag(u8 chan);
    DiagT GetAIDiag(u8 chan);
    // 1 while the relay or output is energised.
    u8 GetRelayStatus(u8 chan);
    u8 GetDOStatus(u8 chan);

private:
    bool m_module;
};
