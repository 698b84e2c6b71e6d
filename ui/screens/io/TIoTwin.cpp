/*
 * Lets one set of screens serve both I/O boards through two constant tables indexed by twin. The
 * output table holds member pointers into the program, the input table plain functions. A screen
 * fetches a row with Of or Ai and calls through it with a program and a channel. The remaining
 * functions apply the rules that depend on the board, such as the output count or the fallback for
 * a stored value out of range. A twin outside the enum gets the internal board's row.
 */
#include "TIoTwin.h"

#include "TIoBoard.h"
#include "TDataDef.h"
#include "TMfgSettings.h"
#include "TextIds.h"

namespace {
constexpr u32 kFullModel = 1;
constexpr u8 kScale420 = 1;

// The outputs of both boards have one layout; the accessors differ only in name.
#define IO_TWIN_AO(NAME)                                                                                           \
    &TPgmSettings::Get##NAME##En, &TPgmSettings::Put##NAME##En, &TPgmSettings::Get##NAME##Src,                     \
        &TPgmSettings::Put##NAME##Src, &TPgmSettings::Get##NAME##Scale, &TPgmSettings::Put##NAME##Scale,           \
        &TPgmSettings::Get##NAME##LoopPwr, &TPgmSettings::Put##NAME##LoopPwr, &TPgmSettings::Get##NAME##MeasuredLow, \
        &TPgmSettings::Put##NAME##MeasuredLow, &TPgmSettings::Get##NAME##MeasuredHigh,                             \
        &TPgmSettings::Put##NAME##MeasuredHigh, &TPgmSettings::Get##NAME##LowPrcsVal,                              \
        &TPgmSettings::Put##NAME##LowPrcsVal, &TPgmSettings::Get##NAME##HighPrcsVal,                               \
        &TPgmSettings::Put##NAME##HighPrcsVal, &TPgmSettings::Get##NAME##ErrLoopVal,                               \
        &TPgmSettings::Put##NAME##ErrLoopVal

// The rows stand in TwinT order because Of indexes by the enum value. The initialisers are
// positional, so the macro must list the accessors in the order in which TraitsT declares them,
// and a field moved there has to move here as well.
const TIoTwin::TraitsT kTwins[TIoTwin::TWIN_COUNT] = {
    {TIoTwin::TWIN_INTERNAL, IO_TWIN_AO(AOIntChan), &TPgmSettings::RestoreIntAO, true, false, false,
     false},
    {TIoTwin::TWIN_MODULE, IO_TWIN_AO(AOChan), &TPgmSettings::RestoreAO, false, true, true, true},
};
#undef IO_TWIN_AO

// The board's input: one, its accessors take no channel.
u8 IntEn(const TPgmSettings& p, u32) { return p.GetAIIntChanEn(); }
bool IntPutEn(TPgmSettings& p, u32, u8 v) { return p.PutAIIntChanEn(v); }
u8 IntParam(const TPgmSettings& p, u32) { return p.GetAIIntChanParamType(); }
bool IntPutParam(TPgmSettings& p, u32, u8 v) { return p.PutAIIntChanParamType(v); }
u8 IntScale(const TPgmSettings& p, u32) { return p.GetAIIntChanScale(); }
bool IntPutScale(TPgmSettings& p, u32, u8 v) { return p.PutAIIntChanScale(v); }
f32 IntLowPv(const TPgmSettings& p, u32) { return p.GetAIIntChanLowPrcsVal(); }
bool IntPutLowPv(TPgmSettings& p, u32, f32 v) { return p.PutAIIntChanLowPrcsVal(v); }
f32 IntHighPv(const TPgmSettings& p, u32) { return p.GetAIIntChanHighPrcsVal(); }
bool IntPutHighPv(TPgmSettings& p, u32, f32 v) { return p.PutAIIntChanHighPrcsVal(v); }
// The low count goes in first, and the high one is tried only if that was accepted. A refused high
// count therefore leaves the new low count in p, so work on a copy that can be dropped.
bool IntPutCounts(TPgmSettings& p, u32, u16 lo, u16 hi) {
    return p.PutAIIntChanLowCalAdcCnt(lo) && p.PutAIIntChanHighCalAdcCnt(hi);
}
u16 IntLowCnt(const TPgmSettings& p, u32) { return p.GetAIIntChanLowCalAdcCnt(); }
u16 IntHighCnt(const TPgmSettings& p, u32) { return p.GetAIIntChanHighCalAdcCnt(); }
void IntRestore(TPgmSettings& p, u32) { p.RestoreIntAI(); }

// The module's accessors do take a channel; these wrappers only give them the plain function type
// that AiTraitsT needs.
u8 ModEn(const TPgmSettings& p, u32 c) { return p.GetAIChanEn(c); }
bool ModPutEn(TPgmSettings& p, u32 c, u8 v) { return p.PutAIChanEn(c, v); }
u8 ModParam(const TPgmSettings& p, u32 c) { return p.GetAIChanParamType(c); }
bool ModPutParam(TPgmSettings& p, u32 c, u8 v) { return p.PutAIChanParamType(c, v); }
u8 ModScale(const TPgmSettings& p, u32 c) { return p.GetAIChanScale(c); }
bool ModPutScale(TPgmSettings& p, u32 c, u8 v) { return p.PutAIChanScale(c, v); }
f32 ModLowPv(const TPgmSettings& p, u32 c) { return p.GetAIChanLowPrcsVal(c); }
bool ModPutLowPv(TPgmSettings& p, u32 c, f32 v) { return p.PutAIChanLowPrcsVal(c, v); }
f32 ModHighPv(const TPgmSettings& p, u32 c) { return p.GetAIChanHighPrcsVal(c); }
bool ModPutHighPv(TPgmSettings& p, u32 c, f32 v) { return p.PutAIChanHighPrcsVal(c, v); }
// As on the board, a refused high count leaves the low one already changed.
bool ModPutCounts(TPgmSettings& p, u32 c, u16 lo, u16 hi) {
    return p.PutAIChanLowCalAdcCnt(c, lo) && p.PutAIChanHighCalAdcCnt(c, hi);
}
u16 ModLowCnt(const TPgmSettings& p, u32 c) { return p.GetAIChanLowCalAdcCnt(c); }
u16 ModHighCnt(const TPgmSettings& p, u32 c) { return p.GetAIChanHighCalAdcCnt(c); }
void ModRestore(TPgmSettings& p, u32 c) { p.RestoreAI(c); }

// Also in TwinT order and positional. The 25 and 23 are the log parameters of input 0 and must
// agree with the placeholder constants in TIoSource.cpp.
const TIoTwin::AiTraitsT kAiTwins[TIoTwin::TWIN_COUNT] = {
    {1, kTextAnalogInput, DATA_SRC_LOGGER, 25, true, &IntEn, &IntPutEn, &IntParam, &IntPutParam, &IntScale,
     &IntPutScale, &IntLowPv, &IntPutLowPv, &IntHighPv, &IntPutHighPv, &IntPutCounts, &IntLowCnt, &IntHighCnt,
     &IntRestore, kTextBack},
    {TIoTwin::kMaxAI, kTextAnalogInputs, DATA_SRC_IO_MODULE, 23, false, &ModEn, &ModPutEn, &ModParam, &ModPutParam,
     &ModScale, &ModPutScale, &ModLowPv, &ModPutLowPv, &ModHighPv, &ModPutHighPv, &ModPutCounts, &ModLowCnt,
     &ModHighCnt, &ModRestore, kTextCancel},
};
}  // namespace

const TIoTwin::AiTraitsT& TIoTwin::Ai(TwinT t) { return kAiTwins[t < TWIN_COUNT ? t : TWIN_INTERNAL]; }

// The flag keeps the board's input type from being reported for a module input.
u8 TIoTwin::AiInputType(TwinT t, const TPgmSettings& pgm) { return Ai(t).hasInputType ? pgm.GetAIIntType() : 0; }

// Module input 1 matches a record from the module with parameter 23 + 1 = 24. The sum is not
// checked, so c has to be below the twin's numAI.
bool TIoTwin::LogsInput(TwinT t, u32 c, const TPgmSettings::LogChanStruct& chan) {
    const AiTraitsT& a = Ai(t);
    return chan.source == a.logSource && chan.param == a.logParam + c;
}

// A stored 0 or 1 passes through, while 2 or 255 gives 1. Only the returned value is corrected;
// the program keeps what was stored.
u8 TIoTwin::AiScale(TwinT t, const TPgmSettings& pgm, u32 chan) {
    const u8 v = Ai(t).getScale(pgm, chan);
    return v <= 1 ? v : kScale420;
}

const TIoTwin::TraitsT& TIoTwin::Of(TwinT t) { return kTwins[t < TWIN_COUNT ? t : TWIN_INTERNAL]; }

u32 TIoTwin::NumAO(TwinT t) {
    // The module returns here, so its count does not depend on the logger's model.
    if (!Of(t).output3OnFullModelOnly) return kMaxAO;
    return mfgSettingsG.GetModelType() == kFullModel ? kMaxAO : kMaxAO - 1;
}

TIoBoard TIoTwin::Board(TwinT t) { return TIoBoard(t); }

u8 TIoTwin::Scale(const TraitsT& t, const TPgmSettings& pgm, u32 chan) {
    // The accessor is a member pointer and needs the program object to be called on.
    const u8 v = (pgm.*t.getScale)(chan);
    return v <= 1 ? v : kScale420;
}

u8 TIoTwin::LoopPwr(const TraitsT& t, const TPgmSettings& pgm, u32 chan) {
    const u8 v = (pgm.*t.getLoopPwr)(chan);
    if (v <= 1) return v;
    // The default differs by board: a stored 7 reads as 0 on the internal board and as 1 on the
    // module.
    return t.twin == TWIN_INTERNAL ? 0 : 1;
}
