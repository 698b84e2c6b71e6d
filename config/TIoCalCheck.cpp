/*
 * Fits a straight line through two calibration points 16 mA apart (4 and 20 mA) and judges it by
 * where it lands at the ends of the usable current range. An output chains two such lines: the
 * user's line is inverted to correct the wanted current, then the manufacturing line turns the
 * result into DAC counts. No state is kept between calls.
 */
#include "TIoCalCheck.h"

#include <cmath>

#include "ConfigLinks.h"
#include "TPgmSettings.h"

namespace {

// Toward zero, without the undefined conversion of values outside s32.
s32 TruncToS32(f32 v) {
    if (v >= 2147483520.0f) return 0x7FFFFFFF;
    if (v <= -2147483648.0f) return static_cast<s32>(0x80000000u);
    return static_cast<s32>(v);
}
}  // namespace

bool TIoCalCheck::VerifyAI(u16 lowCnt, u16 highCnt, u8 scale) {
    if (lowCnt == 0xFFFF && highCnt == 0xFFFF) return true;
    if (lowCnt >= highCnt || highCnt >= 8192) return false;
    // Counts 495 and 2485 give g = 124.375 and o = -2.5, so 2 mA lands at 246 and 23 mA at about
    // 2858, both inside the limits.
    const f32 g = static_cast<f32>(highCnt - lowCnt) / 16.0f;
    const f32 o = static_cast<f32>(highCnt) - 20.0f * g;
    const f32 lowMa = scale == 1 ? 2.0f : 0.01f;
    // Truncation toward zero lets an extrapolated count between -1 and 0 pass as 0.
    if (TruncToS32(lowMa * g + o) < 0) return false;
    return 23.0f * g + o < 8191.0f;
}

bool TIoCalCheck::VerifyAO(f32 measuredLow, f32 measuredHigh, u8 scale, f32 mfgGain, f32 mfgOffset,
                           u16* lowDacCnt, u16* highDacCnt) {
    if (lowDacCnt) *lowDacCnt = 0;
    if (highDacCnt) *highDacCnt = 0;
    if (std::isnan(measuredLow) || std::isnan(measuredHigh)) return true;
    if (measuredLow < 0 || measuredHigh < 0 || measuredLow >= measuredHigh) return false;
    const f32 ug = (measuredHigh - measuredLow) / 16.0f;
    const f32 uo = measuredHigh - 20.0f * ug;
    const f32 lowMa = scale == 1 ? 2.0f : 0.5f;
    // With mfgGain 163.75, mfgOffset 80 and exact measurements of 4 and 20 mA, ug is 1 and uo is
    // 0: 2 mA becomes 407 counts here and 23 mA becomes 3846 below.
    const s32 low = TruncToS32(mfgGain * (lowMa - uo) / ug + mfgOffset);
    const s32 high = TruncToS32(mfgGain * (23.0f - uo) / ug + mfgOffset);
    if (lowDacCnt) *lowDacCnt = static_cast<u16>(low < 0 ? 0 : (low > 0xFFFF ? 0xFFFF : low));
    if (highDacCnt) *highDacCnt = static_cast<u16>(high < 0 ? 0 : (high > 0xFFFF ? 0xFFFF : high));
    // The low count is a signed 16-bit DAC value: beyond 32767 it would wrap.
    return low >= 0 && low <= 32767 && high >= 0 && high <= 4094;
}

void TIoCalCheck::GetAOMfgCal(BoardT board, u32 chan, f32& gain, f32& offset) {
    gain = 1.0f;
    offset = 0.0f;
    if (!aoMfgCalLinkG->GetAOMfgCal(board, chan, gain, offset)) {
        // Whatever a failed lookup left in the outputs is replaced by the neutral line.
        gain = 1.0f;
        offset = 0.0f;
    }
}

bool TIoCalCheck::AoMfgCal(u16 c4, u16 c20, f32& gain, f32& offset) {
    gain = 1.0f;
    offset = 0.0f;
    if (!(c4 > 0 && c4 < c20)) return false;
    gain = static_cast<f32>(c20 - c4) / 16.0f;
    offset = static_cast<f32>(c20) - gain * 20.0f;
    return true;
}

bool TIoCalCheck::IntAOCalFits(const TPgmSettings& pgm, const u16 c4[3], const u16 c20[3]) {
    for (u32 c = 0; c < 3; ++c) {
        f32 gain, offset;
        (void)AoMfgCal(c4[c], c20[c], gain, offset);
        if (!VerifyAO(pgm.GetAOIntChanMeasuredLow(c), pgm.GetAOIntChanMeasuredHigh(c), pgm.GetAOIntChanScale(c), gain,
                      offset)) {
            return false;
        }
    }
    return true;
}
