#pragma once
#include <vector>

#include "Types.h"

class TPgmSettings;

// The arithmetic of a 4-20 mA channel that both I/O boards share:
// manufacturing and user calibration, input scaling, output targets and DAC
// counts. Plain functions without side effects.
class TIoScaling {
public:
    static constexpr u16 kUncalibratedCnt = 0xFFFF;
    static constexpr u32 kDacMax = 4095;

    // Manufacturing calibration from the counts at 4 and 20 mA; false (gain
    // 1, offset 0) unless 0 < c4 < c20.
    static bool AiMfgCal(u16 c4, u16 c20, f32& gain, f32& offset);  // mA per count
    static bool AoMfgCal(u16 c4, u16 c20, f32& gain, f32& offset);  // counts per mA

    // User calibration of an input from the program's counts; 1 and 0 while
    // either count is not set or they do not rise.
    static f32 AiUserGain(u16 low, u16 high);
    static f32 AiUserOffset(u16 low, u16 high);
    // The loop current of a raw count: a count with the top bit set counts
    // as 0; a negative current is 0.
    static f32 AiLoopCurrent(s32 raw, f32 mfgGain, f32 mfgOffset, u16 userLow, u16 userHigh);
    static u16 AiCount(s32 raw);
    // Process value of a loop current; scale 1 is 4-20 mA, 0 is 0-20 mA.
    static f32 AiProcessValue(f32 mA, u8 scale, f32 lowPv, f32 highPv);

    // Output current for a process value, clamped to the scale.
    static f32 AoTarget(f32 value, u8 scale, f32 lowPv, f32 highPv);
    // What an output's setup in the program says.
    struct AoSetupT {
        u8 src;  // log channel; above 15 counts as free
        u8 scale;
        f32 lowPv;
        f32 highPv;
        f32 errLoop;
    };
    // Target current and process value from the output's source channel: a
    // free channel, or a sensor port that now holds another sensor type,
    // gives the error current and a value that is not a number.
    static void AoSourceTarget(const TPgmSettings& pgm, const AoSetupT& setup, f32& target, f32& value);
    // User calibration of an output from the measured currents; 1 and 0
    // while either is NaN.
    static f32 AoUserGain(f32 measuredLow, f32 measuredHigh);
    static f32 AoUserOffset(f32 measuredLow, f32 measuredHigh);
    // DAC count for a target current, with or without the user calibration.
    static u16 AoDacCount(f32 target, f32 mfgGain, f32 mfgOffset, bool applyUser, f32 measuredLow,
                          f32 measuredHigh);
    // A hold is accepted at exactly 4 or 20 mA with the manufacturing
    // calibration only (mode 1), or at 2-22 mA with the user calibration
    // (mode 2).
    static bool HoldAccepted(f32 mA, u8 mode);
    // The mean of an input's samples; 0 for none.
    static f32 Mean(const std::vector<f32>& samples);

    // An output's hold, current and mode in one word so that both change
    // together (mode 0: no hold).
    static u64 PackHold(f32 mA, u8 mode);
    static void UnpackHold(u64 packed, f32& mA, u8& mode);

    // Truncated toward zero; negative or NaN is 0; at most 4095.
    static u16 ToDacCount(f32 value);
};
