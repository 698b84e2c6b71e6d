/*
 * Turns a log channel number into the parameter type and label that the I/O screens show. Of runs
 * the chain: Channel fetches the record and rejects a free one, Param resolves placeholder inputs
 * to their configured type, and Label builds the text. A step that cannot go on returns false or
 * an empty string.
 */
#include "TIoSource.h"

#include "TPortReadiness.h"
#include "TSensorText.h"

namespace {
constexpr u8 kModuleInput1 = 23;
constexpr u8 kModuleInput2 = 24;
constexpr u8 kBoardInput = 25;
constexpr u8 kSourceFree = 255;
constexpr u32 kModuleInputBase = 22;  // parameter - 22: the input's number
}  // namespace

bool TIoSource::Channel(const TPgmSettings& pgm, u32 logChan, TPgmSettings::LogChanStruct& chan) {
    if (logChan >= TPgmSettings::NUM_LOG_CHANNELS) return false;
    if (!pgm.GetLogChanSetupInfo(static_cast<unsigned char>(logChan), chan)) return false;
    return chan.source != kSourceFree;
}

bool TIoSource::Param(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, ParamTypeT& param) {
    if (chan.source > DATA_SRC_IO_MODULE) return false;
    u32 p = chan.param;
    if (chan.source == DATA_SRC_IO_MODULE && (p == kModuleInput1 || p == kModuleInput2)) {
        // Parameter 24 gives index 1, the module's second input. A disabled input keeps its
        // placeholder as the parameter.
        const u32 input = p - kModuleInput1;
        if (pgm.GetAIChanEn(input) != 0) p = pgm.GetAIChanParamType(input);
    } else if (chan.source == DATA_SRC_LOGGER && p == kBoardInput) {
        if (pgm.GetAIIntChanEn() != 0) p = pgm.GetAIIntChanParamType();
    }
    // Checked after the substitution, so that a configured type out of range is caught too;
    // GetParamInfo is thus called only with types that passed here.
    if (p >= PARAM_TYPE_COUNT) return false;
    param = static_cast<ParamTypeT>(p);
    return true;
}

TString TIoSource::ParamLabel(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan) {
    ParamTypeT param;
    if (!Param(pgm, chan, param)) return TString();
    return TSensorText::Of(TDataDef::GetParamInfo(param)->labelId);
}

TString TIoSource::Label(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan) {
    ParamTypeT param;
    if (!Param(pgm, chan, param)) return TString();
    TString s = ParamLabel(pgm, chan);
    if (chan.source == DATA_SRC_LOGGER && chan.param == kBoardInput) {
        s.Append(TString(L" "));
        s.Append(TString::AI_INT);
    } else if (chan.source >= DATA_SRC_PORT1 && chan.source <= DATA_SRC_PORT4) {
        s.Append(TString(L" "));
        s.Append(TString(static_cast<unsigned long>(chan.source), 0UL));
    } else if (chan.source == DATA_SRC_IO_MODULE) {
        s.Append(TString(L" "));
        s.Append(TString::ANLG_INP);
        // Parameter 23 gives 1 and 24 gives 2. A parameter of 22 or less gives 0 instead of
        // wrapping round, and the remainder keeps the number to one digit.
        const u32 n = chan.param > kModuleInputBase ? chan.param - kModuleInputBase : 0;
        s.Append(TString(static_cast<unsigned long>(n % 10), 0UL));
    }
    return s;
}

// On false neither param nor label has been written.
bool TIoSource::Of(const TPgmSettings& pgm, u32 logChan, ParamTypeT& param, TString* label) {
    TPgmSettings::LogChanStruct chan{};
    if (!Channel(pgm, logChan, chan) || !Param(pgm, chan, param)) return false;
    if (label != nullptr) *label = Label(pgm, chan);
    return true;
}

bool TIoSource::IsUpperPort(const TPgmSettings::LogChanStruct& chan) {
    return chan.source == DATA_SRC_PORT3 || chan.source == DATA_SRC_PORT4;
}

bool TIoSource::IsAbsentPort(const TPgmSettings::LogChanStruct& chan) {
    return IsUpperPort(chan) && TPortReadiness::NumSensorPorts() < 4;
}
