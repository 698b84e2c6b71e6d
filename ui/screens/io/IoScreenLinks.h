#pragma once
#include "TLink.h"
#include "Types.h"

class TUiState;

// What the I/O screens ask of an I/O object: the output holds of a
// calibration, the converter counts of a calibration, a refresh, the model.
class IIoBoard {
public:
    // false when the object refused the hold (output not on or not powered,
    // no module, a current outside the mode's range).
    virtual bool SetAOHold(u8 chan, f32 mA, u8 mode) = 0;
    virtual bool ClrAOHold(u8 chan) = 0;
    // Computes the converter counts of the measured currents (kept for the
    // two getters); false when they are out of range.
    virtual bool VerifyAO(u8 chan, f32 measuredLow, f32 measuredHigh) = 0;
    virtual u16 GetAOCalLowDacCnts(u8 chan) = 0;
    virtual u16 GetAOCalHighDacCnts(u8 chan) = 0;
    virtual void Refresh() = 0;
    // An analog input's last conversion: the raw count, the loop current
    // through the manufacturing and through the user calibration, the
    // process value.
    virtual u16 GetAIAdcCnts(u8 chan) = 0;
    virtual f32 GetAILoopValWithMfgCal(u8 chan) = 0;
    virtual f32 GetAILoopValWithUserCal(u8 chan) = 0;
    virtual f32 GetAIPrcsVal(u8 chan) = 0;
    // The module's model: 0 RT5401, 1 RT5404, 2 none; the board reads 1.
    virtual u8 GetModelType() = 0;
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
    virtual DiagT GetAODiag(u8 chan) = 0;
    // The board's single input ignores the channel.
    virtual DiagT GetAIDiag(u8 chan) = 0;
    // 1 while the relay or output is energised.
    virtual u8 GetRelayStatus(u8 chan) = 0;
    virtual u8 GetDOStatus(u8 chan) = 0;

protected:
    ~IIoBoard() = default;
};

// What the I/O screens ask of the programming screens.
class IIoScreenHost {
public:
    // The data-log programming with "Save" on its left key; null: none.
    virtual TUiState* DatalogProgram() = 0;

protected:
    ~IIoScreenHost() = default;
};

// Stand-ins: every hold refused, no module, no data-log programming.
extern TLink<IIoBoard> intIoBoardLinkG;
extern TLink<IIoBoard> ioModuleBoardLinkG;
extern TLink<IIoScreenHost> ioScreenHostLinkG;

void WireIoScreenStandIns();
