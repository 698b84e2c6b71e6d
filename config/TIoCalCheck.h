#pragma once
#include "Types.h"

class TPgmSettings;

// Checks of the user calibration of the analog inputs and outputs, on either
// I/O board. Plain functions of the counts and currents, so the program can be
// verified without the boards; the I/O objects use the same checks.
class TIoCalCheck {
public:
    enum BoardT : u8 { BOARD_INTERNAL = 0, BOARD_MODULE = 1 };

    // Input calibration counts at the low end and at 20 mA. Both 0xFFFF (not
    // calibrated) is valid. Otherwise the counts must rise, stay below 8192,
    // and extrapolate to a count not below 0 at the bottom of the scale (2 mA
    // for 4-20 mA, 0.01 mA for 0-20 mA) and below 8191 at 23 mA.
    static bool VerifyAI(u16 lowCnt, u16 highCnt, u8 scale);

    // Output currents measured at the low end and at 20 mA. Both NaN (not
    // calibrated) is valid, and so is a single NaN: an output applies its user
    // calibration only when both are set. Otherwise both must be non-negative
    // and rising, and the DAC counts for the bottom of the scale (2 mA for
    // 4-20 mA, 0.5 mA for 0-20 mA) and for 23 mA must lie in 0..4094. The
    // counts are returned when asked for (0 when not computed).
    static bool VerifyAO(f32 measuredLow, f32 measuredHigh, u8 scale, f32 mfgGain, f32 mfgOffset,
                         u16* lowDacCnt = nullptr, u16* highDacCnt = nullptr);

    // The manufacturing calibration of an output, from the I/O objects
    // (aoMfgCalLinkG); without it gain 1 and offset 0, as the I/O objects
    // use before they have computed theirs.
    static void GetAOMfgCal(BoardT board, u32 chan, f32& gain, f32& offset);

    // An output's manufacturing calibration (counts per mA) from its DAC
    // counts at 4 and 20 mA; false (gain 1, offset 0) unless 0 < c4 < c20.
    static bool AoMfgCal(u16 c4, u16 c20, f32& gain, f32& offset);

    // Whether the internal outputs' user calibration in the program still
    // passes VerifyAO with the factory calibration of the given counts.
    static bool IntAOCalFits(const TPgmSettings& pgm, const u16 c4[3], const u16 c20[3]);
};
