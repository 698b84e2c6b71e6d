/*
 * Maps each register block to a small getter that fetches one live value when asked and copies it
 * to the caller's buffer. Getters draw on the register server's source or on global objects such
 * as the power driver and the data-log view, and keep no state of their own. The macros build the
 * constant table from them, a compile-time check proves its numbering, and ScanTable finds the
 * block for a register number.
 */
#include "RegisterInterface.h"

#include <cstring>

#include "ConfigLinks.h"
#include "TDataDef.h"
#include "TKbPollDriver.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPwrMgmtDriver.h"
#include "TRegisterServer.h"

namespace {

constexpr u16 kDescriptorRecordSize = 128;
// Reported as the source of a channel that has no setup.
constexpr u8 kFreeSource = 255;
constexpr u32 kFirstAlarmBit = 32;
constexpr u8 kFourPortModel = 1;

// The three Out helpers copy bytes, so out needs no particular alignment, and return 0 so that a
// getter can pass on "no exception" in the same statement.
u8 Out16(u8* out, u16 v) {
    std::memcpy(out, &v, sizeof v);
    return 0;
}
u8 Out32(u8* out, u32 v) {
    std::memcpy(out, &v, sizeof v);
    return 0;
}
u8 OutF(u8* out, f32 v) {
    std::memcpy(out, &v, sizeof v);
    return 0;
}

u8 rgLastKeyPressGet(u8* out, SlavePortT) { return Out16(out, static_cast<u16>(keyG.GetLastKeyPress())); }

u8 rgPwrSupplyAdcCntsGet(u8* out, SlavePortT) {
    // One register serves both supplies: mode 0 reports the AC counts, any other mode the DC
    // counts.
    return Out16(out, pwrMgmtG.GetAttachedPwrMode() == 0 ? pwrMgmtG.GetACPwrADCCnts() : pwrMgmtG.GetDCPwrADCCnts());
}

u8 rgInstDescriptorSizeGet(u8* out, SlavePortT) { return Out16(out, kDescriptorRecordSize); }

// The channel is a template argument because a table entry holds a plain function pointer, which
// has no room for an index.
template <u8 k>
u8 rgMeasGet(u8* out, SlavePortT) {
    return OutF(out, dataLogViewLinkG->NowValue(k));
}

TPgmSettings::LogChanStruct Channel(u8 k) {
    // Zeroed first, because the intervals are read from it even when no program is loaded.
    TPgmSettings::LogChanStruct chan{};
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    if (pgm == nullptr || !pgm->GetLogChanSetupInfo(k, chan)) {
        // A free channel still reports the intervals that the lookup left in chan, or 0 without a
        // program; only source, sensor type and parameter are replaced.
        const TPgmSettings::LogChanStruct free{kFreeSource, SENSOR_NOT_ASSIGNED, 0, chan.logIntvl, chan.alarmLogIntvl};
        return free;
    }
    return chan;
}

template <u8 k>
u8 rgMeasDescr_AGet(u8* out, SlavePortT) {
    const TPgmSettings::LogChanStruct c = Channel(k);
    // Source goes in bits 0-7, sensor type from bit 8 and parameter from bit 16: source 2, type 5,
    // parameter 7 give 0x00070502.
    return Out32(out, static_cast<u32>(c.source) | (static_cast<u32>(c.sensorType) << 8) |
                          (static_cast<u32>(c.param) << 16));
}

template <u8 k>
u8 rgMeasDescr_BGet(u8* out, SlavePortT) {
    const TPgmSettings::LogChanStruct c = Channel(k);
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(static_cast<ParamTypeT>(c.param));
    // A parameter without an info entry reports unit 0.
    const u32 unit = info != nullptr ? static_cast<u8>(info->defaultUnit) : 0;
    // From the low byte up: unit, interval now in force, configured interval, alarm interval. Unit
    // 3 with 15, 15 and 5 gives 0x050F0F03.
    return Out32(out, unit | (static_cast<u32>(regServerG.Source().ActiveLogIntvl(k)) << 8) |
                          (static_cast<u32>(c.logIntvl) << 16) | (static_cast<u32>(c.alarmLogIntvl) << 24));
}

u8 rgIntAIAdcCntsGet(u8* out, SlavePortT) { return Out16(out, regServerG.Source().AiAdcCounts()); }

template <u8 item>
u8 rgIntAIGet(u8* out, SlavePortT) {
    return OutF(out, regServerG.Source().AiValue(item));
}

template <u8 chan>
u8 rgIntAODacCntsGet(u8* out, SlavePortT) {
    return Out16(out, regServerG.Source().AoDacCounts(chan));
}

template <u8 chan, u8 item>
u8 rgIntAOGet(u8* out, SlavePortT) {
    return OutF(out, regServerG.Source().AoValue(chan, item));
}

u8 rgPwrSupplyValueInVoltGet(u8* out, SlavePortT) { return OutF(out, pwrMgmtG.GetPwrSupplyVoltage()); }

u8 rgRainCountsGet(u8* out, SlavePortT) { return Out32(out, regServerG.Source().RainCounts()); }

template <u8 n>
u8 rgSysAlmGet(u8* out, SlavePortT) {
    // System alarm n is bit 32 + n of the status, so alarm 4 is bit 36. With n up to 31 the shift
    // reaches 63, which needs a 64-bit status word.
    return Out16(out, static_cast<u16>((alarmStatusLinkG->AlarmStatus() >> (kFirstAlarmBit + n)) & 1u));
}

u8 rgDataLogLastUpdateTimeGet(u8* out, SlavePortT) { return Out32(out, regServerG.Source().LastLogTime()); }
u8 rgDataLogStartAddressGet(u8* out, SlavePortT) { return Out32(out, regServerG.Source().RingStart()); }
// This count and the next two depend on the slave port that asks; the other getters ignore the
// port.
u8 rgDataLogOldLengthGet(u8* out, SlavePortT port) { return Out32(out, regServerG.Source().DeliveredBytes(port)); }
u8 rgDataLogLengthGet(u8* out, SlavePortT port) { return Out32(out, regServerG.Source().UndeliveredBytes(port)); }
u8 rgDataLogNewRecLengthGet(u8* out, SlavePortT port) { return Out32(out, regServerG.Source().HeldBytes(port)); }
u8 rgDataLogPercentageUsedGet(u8* out, SlavePortT) { return OutF(out, dataLogViewLinkG->DataLogPercentUsed()); }

template <u8 line>
u8 rgReadAUXPinValueGet(u8* out, SlavePortT) {
    return Out16(out, regServerG.Source().LineLevel(line));
}

template <u8 chan>
u8 rgReadDIChannelGet(u8* out, SlavePortT) {
    return Out16(out, regServerG.Source().DiLevel(chan));
}

// Ports 2 and 3 exist only on the four-port model.
template <u8 port, bool resettable>
u8 rgFlowTotSnsrGet(u8* out, SlavePortT) {
    // The missing ports answer 0.0 as a normal value, not with an exception code.
    if (port >= 2 && mfgSettingsG.GetModelType() != kFourPortModel) return OutF(out, 0.0f);
    return OutF(out, regServerG.Source().FlowTotal(port, resettable));
}

template <bool resettable>
u8 rgFlowTotIntAIGet(u8* out, SlavePortT) {
    // The overload without an input number reads the internal analog input; the one with it, used
    // below, reads the external I/O module.
    return OutF(out, regServerG.Source().AiFlowTotal(resettable));
}

template <u8 input, bool resettable>
u8 rgFlowTotExtAIGet(u8* out, SlavePortT) {
    return OutF(out, regServerG.Source().AiFlowTotal(input, resettable));
}

}  // namespace

u8 rgReadOnlySet(const u8*, SlavePortT) { return 0; }

// The count must match what the getter writes: Out16 for one register, Out32 or OutF for two.
#define RG_U1(reg, fn) {reg, TAG_UNSIGNED, 1, fn, rgReadOnlySet}
#define RG_U2(reg, fn) {reg, TAG_UNSIGNED, 2, fn, rgReadOnlySet}
#define RG_F2(reg, fn) {reg, TAG_FLOAT, 2, fn, rgReadOnlySet}
#define RG_MEAS(k) RG_F2(3 + 2 * k, rgMeasGet<k>)
// Each channel takes four registers: channel 0 has 35 to 38 and channel 15 has 95 to 98, just
// below block 99.
#define RG_DESCR(k) RG_U2(35 + 4 * k, rgMeasDescr_AGet<k>), RG_U2(37 + 4 * k, rgMeasDescr_BGet<k>)
// One output takes 13 registers, so the bases lie 13 apart: 114, 127, 140. The extra parentheses
// keep the comma between template arguments from splitting the macro argument.
#define RG_AO(c, base)                                                                              \
    RG_U1(base, rgIntAODacCntsGet<c>), RG_F2(base + 1, (rgIntAOGet<c, IRegisterSource::AO_LOOP>)),    \
        RG_F2(base + 3, (rgIntAOGet<c, IRegisterSource::AO_PROCESS>)),                                \
        RG_F2(base + 5, (rgIntAOGet<c, IRegisterSource::AO_MFG_GAIN>)),                               \
        RG_F2(base + 7, (rgIntAOGet<c, IRegisterSource::AO_MFG_OFFSET>)),                             \
        RG_F2(base + 9, (rgIntAOGet<c, IRegisterSource::AO_USER_GAIN>)),                              \
        RG_F2(base + 11, (rgIntAOGet<c, IRegisterSource::AO_USER_OFFSET>))
// Register and alarm number are given separately because the alarms sit in two runs: 0-15 at 157
// to 172 and 16-31 at 189 to 204.
#define RG_ALM(reg, n) RG_U1(reg, rgSysAlmGet<n>)
// Plain total first, then the resettable one: port 3 has 217 and 219.
#define RG_TOT(p) RG_F2(205 + 4 * p, (rgFlowTotSnsrGet<p, false>)), RG_F2(207 + 4 * p, (rgFlowTotSnsrGet<p, true>))

// Must be constexpr for the check below to read it. A new block also needs kRegBlocks and the end
// value in that check to change.
constexpr RegBlockStruct RegTblG[kRegBlocks + 1] = {
    RG_U1(0, rgLastKeyPressGet),
    RG_U1(1, rgPwrSupplyAdcCntsGet),
    RG_U1(2, rgInstDescriptorSizeGet),
    RG_MEAS(0), RG_MEAS(1), RG_MEAS(2), RG_MEAS(3), RG_MEAS(4), RG_MEAS(5), RG_MEAS(6), RG_MEAS(7),
    RG_MEAS(8), RG_MEAS(9), RG_MEAS(10), RG_MEAS(11), RG_MEAS(12), RG_MEAS(13), RG_MEAS(14), RG_MEAS(15),
    RG_DESCR(0), RG_DESCR(1), RG_DESCR(2), RG_DESCR(3), RG_DESCR(4), RG_DESCR(5), RG_DESCR(6), RG_DESCR(7),
    RG_DESCR(8), RG_DESCR(9), RG_DESCR(10), RG_DESCR(11), RG_DESCR(12), RG_DESCR(13), RG_DESCR(14), RG_DESCR(15),
    RG_U1(99, rgIntAIAdcCntsGet),
    RG_F2(100, rgIntAIGet<IRegisterSource::AI_LOOP_MFG_CAL>),
    RG_F2(102, rgIntAIGet<IRegisterSource::AI_LOOP_USER_CAL>),
    RG_F2(104, rgIntAIGet<IRegisterSource::AI_PROCESS>),
    RG_F2(106, rgIntAIGet<IRegisterSource::AI_MFG_GAIN>),
    RG_F2(108, rgIntAIGet<IRegisterSource::AI_MFG_OFFSET>),
    RG_F2(110, rgIntAIGet<IRegisterSource::AI_USER_GAIN>),
    RG_F2(112, rgIntAIGet<IRegisterSource::AI_USER_OFFSET>),
    RG_AO(0, 114), RG_AO(1, 127), RG_AO(2, 140),
    RG_F2(153, rgPwrSupplyValueInVoltGet),
    RG_U2(155, rgRainCountsGet),
    RG_ALM(157, 0), RG_ALM(158, 1), RG_ALM(159, 2), RG_ALM(160, 3), RG_ALM(161, 4), RG_ALM(162, 5),
    RG_ALM(163, 6), RG_ALM(164, 7), RG_ALM(165, 8), RG_ALM(166, 9), RG_ALM(167, 10), RG_ALM(168, 11),
    RG_ALM(169, 12), RG_ALM(170, 13), RG_ALM(171, 14), RG_ALM(172, 15),
    RG_U2(173, rgDataLogLastUpdateTimeGet),
    RG_U2(175, rgDataLogStartAddressGet),
    RG_U2(177, rgDataLogOldLengthGet),
    RG_U2(179, rgDataLogLengthGet),
    RG_U2(181, rgDataLogNewRecLengthGet),
    RG_U2(183, rgDataLogPercentageUsedGet),
    RG_U1(185, rgReadAUXPinValueGet<IRegisterSource::LINE_EVENT>),
    RG_U1(186, rgReadAUXPinValueGet<IRegisterSource::LINE_BOTTLE>),
    RG_U1(187, rgReadDIChannelGet<0>),
    RG_U1(188, rgReadDIChannelGet<1>),
    RG_ALM(189, 16), RG_ALM(190, 17), RG_ALM(191, 18), RG_ALM(192, 19), RG_ALM(193, 20), RG_ALM(194, 21),
    RG_ALM(195, 22), RG_ALM(196, 23), RG_ALM(197, 24), RG_ALM(198, 25), RG_ALM(199, 26), RG_ALM(200, 27),
    RG_ALM(201, 28), RG_ALM(202, 29), RG_ALM(203, 30), RG_ALM(204, 31),
    RG_TOT(0), RG_TOT(1), RG_TOT(2), RG_TOT(3),
    RG_F2(221, rgFlowTotIntAIGet<false>),
    RG_F2(223, rgFlowTotIntAIGet<true>),
    RG_F2(225, (rgFlowTotExtAIGet<0, false>)),
    RG_F2(227, (rgFlowTotExtAIGet<0, true>)),
    RG_F2(229, (rgFlowTotExtAIGet<1, false>)),
    RG_F2(231, (rgFlowTotExtAIGet<1, true>)),
    {kRegTableEnd, TAG_UNSIGNED, 0, nullptr, nullptr},
};

#undef RG_U1
#undef RG_U2
#undef RG_F2
#undef RG_MEAS
#undef RG_DESCR
#undef RG_AO
#undef RG_ALM
#undef RG_TOT

namespace {
// The blocks ascend and cover 0 to 232 without a gap.
constexpr bool TableIsSound() {
    u32 next = 0;
    for (u32 i = 0; i < kRegBlocks; ++i) {
        // Each block must start where the last one ended: after block 3 with two registers, the
        // next first must be 5.
        if (RegTblG[i].first != next || (RegTblG[i].count != 1 && RegTblG[i].count != 2)) return false;
        next += RegTblG[i].count;
    }
    // The last block, 231, has two registers, hence 233. A table with too few entries would be
    // padded with zeros, and the end record test would fail.
    return next == 233 && RegTblG[kRegBlocks].first == kRegTableEnd;
}
static_assert(TableIsSound(), "the register blocks must cover 0 to 232 in order");
}  // namespace

// Only the first register of a block matches: 5 gives index 4, but 4, the second half of block 3,
// gives kRegTableEnd. So does a register whose block lies before from.
u16 ScanTable(u16 reg, u16 from) {
    for (u32 i = from; i < kRegBlocks; ++i) {
        if (RegTblG[i].first == reg) return static_cast<u16>(i);
        // The ascending order allows the search to stop at the first higher block.
        if (RegTblG[i].first > reg) break;
    }
    return kRegTableEnd;
}
