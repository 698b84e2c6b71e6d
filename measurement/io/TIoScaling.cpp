/*
 * Converts counts to currents and process values for inputs, and process values to currents and
 * DAC counts for outputs. Most conversions are straight lines fixed at their 20 mA end, so the
 * offset follows from the gain and that one point. On an input a valid user calibration replaces
 * the manufacturing one; on an output it corrects the target before the manufacturing line is
 * applied.
 */
#include "TIoScaling.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ConfigLinks.h"
#include "TDataDef.h"
#include "TIoCalCheck.h"
#include "TPgmSettings.h"

bool TIoScaling::AiMfgCal(u16 c4, u16 c20, f32& gain, f32& offset) {
    gain = 1.0f;
    offset = 0.0f;
    if (!(c4 > 0 && c4 < c20)) return false;
    // Counts 6000 and 22000 give gain 0.001 and offset -2, so 6000 reads 4 mA.
    gain = 16.0f / static_cast<f32>(c20 - c4);
    offset = 20.0f - gain * static_cast<f32>(c20);
    return true;
}

bool TIoScaling::AoMfgCal(u16 c4, u16 c20, f32& gain, f32& offset) {
    return TIoCalCheck::AoMfgCal(c4, c20, gain, offset);
}

f32 TIoScaling::AiUserGain(u16 low, u16 high) {
    if (low == kUncalibratedCnt || high == kUncalibratedCnt || high <= low) return 1.0f;
    return 16.0f / static_cast<f32>(high - low);
}

f32 TIoScaling::AiUserOffset(u16 low, u16 high) {
    if (low == kUncalibratedCnt || high == kUncalibratedCnt || high <= low) return 0.0f;
    return 20.0f - static_cast<f32>(high) * AiUserGain(low, high);
}

u16 TIoScaling::AiCount(s32 raw) {
    const u16 c = static_cast<u16>(raw);
    return (raw < 0 || (c & 0x8000u) != 0) ? 0 : c;
}

f32 TIoScaling::AiLoopCurrent(s32 raw, f32 mfgGain, f32 mfgOffset, u16 userLow, u16 userHigh) {
    const f32 count = static_cast<f32>(AiCount(raw));
    // Tested here as well because the fallback gain 1 and offset 0 would turn the count itself
    // into mA instead of using the manufacturing line.
    const bool user = userLow != kUncalibratedCnt && userHigh != kUncalibratedCnt && userHigh > userLow;
    const f32 mA = user ? count * AiUserGain(userLow, userHigh) + AiUserOffset(userLow, userHigh)
                        : count * mfgGain + mfgOffset;
    return mA < 0 ? 0.0f : mA;
}

f32 TIoScaling::AiProcessValue(f32 mA, u8 scale, f32 lowPv, f32 highPv) {
    // For 0 to 100 at 12 mA, scale 1 has slope 6.25 and gives 50; scale 0 has slope 5 and gives
    // 60.
    const f32 slope = (highPv - lowPv) / (scale == 1 ? 16.0f : 20.0f);
    return mA * slope + (highPv - 20.0f * slope);
}

f32 TIoScaling::AoTarget(f32 value, u8 scale, f32 lowPv, f32 highPv) {
    const f32 k = (scale == 1 ? 16.0f : 20.0f) / (highPv - lowPv);
    // The inverse of AiProcessValue: 50 in 0 to 100 at scale 1 gives 8 + 4 = 12 mA. NaN passes
    // both limits and ends as count 0 in ToDacCount.
    f32 target = value * k + (20.0f - highPv * k);
    if (target > 20.0f) target = 20.0f;
    const f32 bottom = scale == 1 ? 4.0f : 0.0f;
    if (target < bottom) target = bottom;
    return target;
}

f32 TIoScaling::AoUserGain(f32 ml, f32 mh) {
    if (std::isnan(ml) || std::isnan(mh)) return 1.0f;
    return (mh - ml) / 16.0f;
}

f32 TIoScaling::AoUserOffset(f32 ml, f32 mh) {
    if (std::isnan(ml) || std::isnan(mh)) return 0.0f;
    return mh - 20.0f * AoUserGain(ml, mh);
}

u16 TIoScaling::AoDacCount(f32 target, f32 mfgGain, f32 mfgOffset, bool applyUser, f32 ml, f32 mh) {
    if (!applyUser) return ToDacCount(mfgGain * target + mfgOffset);
    const f32 ug = AoUserGain(ml, mh);
    const f32 uo = AoUserOffset(ml, mh);
    // The user line maps nominal to measured current, so it is inverted here. Measured 4.2 and
    // 20.2 mA give gain 1 and offset 0.2, and a target of 12 is sent as 11.8.
    return ToDacCount(mfgGain * (target - uo) / ug + mfgOffset);
}

u16 TIoScaling::ToDacCount(f32 value) {
    // The negated test also catches NaN; both limits must precede the cast, which is undefined for
    // values outside u16.
    if (!(value > 0)) return 0;
    if (value >= static_cast<f32>(kDacMax)) return kDacMax;
    return static_cast<u16>(value);
}

u64 TIoScaling::PackHold(f32 mA, u8 mode) {
    u32 bits = 0;
    std::memcpy(&bits, &mA, sizeof bits);
    return static_cast<u64>(bits) | (static_cast<u64>(mode) << 32);
}

void TIoScaling::UnpackHold(u64 packed, f32& mA, u8& mode) {
    const u32 bits = static_cast<u32>(packed);
    std::memcpy(&mA, &bits, sizeof mA);
    mode = static_cast<u8>(packed >> 32);
}

void TIoScaling::AoSourceTarget(const TPgmSettings& pgm, const AoSetupT& setup, f32& target, f32& value) {
    TPgmSettings::LogChanStruct chan{};
    // The index is checked before the lookup, and chan is read only after the lookup succeeded.
    const bool free = setup.src >= TPgmSettings::NUM_LOG_CHANNELS || !pgm.GetLogChanSetupInfo(setup.src, chan) ||
                      chan.source == DATA_SRC_NONE;
    const bool otherSensor = !free && chan.source >= DATA_SRC_PORT1 && chan.source <= DATA_SRC_PORT4 &&
                             sensorTypesLinkG->SensorType(static_cast<u8>(chan.source - 1)) != chan.sensorType;
    if (free || otherSensor) {
        // The error current is used as configured, without AoTarget's clamping.
        target = setup.errLoop;
        value = std::numeric_limits<f32>::quiet_NaN();
        return;
    }
    value = dataLogViewLinkG->NowValue(setup.src);
    target = AoTarget(value, setup.scale, setup.lowPv, setup.highPv);
}

bool TIoScaling::HoldAccepted(f32 mA, u8 mode) {
    return (mode == 1 && (mA == 4.0f || mA == 20.0f)) || (mode == 2 && mA >= 2.0f && mA <= 22.0f);
}

f32 TIoScaling::Mean(const std::vector<f32>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (f32 s : samples) sum += s;
    return static_cast<f32>(sum / static_cast<double>(samples.size()));
}
