#include "TIoTwin.h"

#include "IoScreenLinks.h"
#include "TMfgSettings.h"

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

const TIoTwin::TraitsT kTwins[TIoTwin::TWIN_COUNT] = {
    {TIoTwin::TWIN_INTERNAL, IO_TWIN_AO(AOIntChan), &TPgmSettings::RestoreIntAO, &intIoBoardLinkG, true, false, false},
    {TIoTwin::TWIN_MODULE, IO_TWIN_AO(AOChan), &TPgmSettings::RestoreAO, &ioModuleBoardLinkG, false, true, true},
};
#undef IO_TWIN_AO
}  // namespace

const TIoTwin::TraitsT& TIoTwin::Of(TwinT t) { return kTwins[t < TWIN_COUNT ? t : TWIN_INTERNAL]; }

u32 TIoTwin::NumAO(TwinT t) {
    if (!Of(t).output3OnFullModelOnly) return kMaxAO;
    return mfgSettingsG.GetModelType() == kFullModel ? kMaxAO : kMaxAO - 1;
}

IIoBoard& TIoTwin::Board(TwinT t) { return *Of(t).board->operator->(); }

u8 TIoTwin::Scale(const TraitsT& t, const TPgmSettings& pgm, u32 chan) {
    const u8 v = (pgm.*t.getScale)(chan);
    return v <= 1 ? v : kScale420;
}

u8 TIoTwin::LoopPwr(const TraitsT& t, const TPgmSettings& pgm, u32 chan) {
    const u8 v = (pgm.*t.getLoopPwr)(chan);
    if (v <= 1) return v;
    return t.twin == TWIN_INTERNAL ? 0 : 1;
}
