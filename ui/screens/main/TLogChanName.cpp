/*
 * Resolves a program's log channel to the parameter it measures and builds its display name.
 * Channel fetches and range-checks the settings, EffectiveParam replaces an analog input by its
 * configured parameter, and Name joins that parameter's label with a suffix for the origin.
 * Failures come back as false or an empty text.
 */
#include "TLogChanName.h"

#include "TUiText.h"
#include "TUnit.h"

bool TLogChanName::Channel(const TPgmSettings& pgm, u32 chan, TPgmSettings::LogChanStruct& out) {
    // Checked before the cast: 256 cut to an unsigned char would pass as channel 0.
    if (chan >= TPgmSettings::NUM_LOG_CHANNELS) return false;
    if (!pgm.GetLogChanSetupInfo(static_cast<unsigned char>(chan), out)) return false;
    // On false, out may already hold the rejected settings.
    return out.source <= DATA_SRC_IO_MODULE && out.param < PARAM_TYPE_COUNT;
}

bool TLogChanName::EffectiveParam(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan,
                                  bool inputEnabled, ParamTypeT& out) {
    u32 p = chan.param;
    if (chan.source == DATA_SRC_IO_MODULE && (p == PARAM_IO_ANALOG_IN_1 || p == PARAM_IO_ANALOG_IN_2)) {
        const u32 input = p - PARAM_IO_ANALOG_IN_1;
        if (inputEnabled && pgm.GetAIChanEn(input) == 0) return false;
        p = pgm.GetAIChanParamType(input);
    } else if (chan.source == DATA_SRC_LOGGER && p == PARAM_INT_ANALOG_IN) {
        p = pgm.GetAIIntChanParamType();
    }
    // Checked after the substitution, because the configured type comes from the program as well;
    // out stays untouched on false.
    if (p >= PARAM_TYPE_COUNT) return false;
    out = static_cast<ParamTypeT>(p);
    return true;
}

TString TLogChanName::Label(ParamTypeT param) {
    const TDataDef::ParamInfoStruct* info = param < PARAM_TYPE_COUNT ? TDataDef::GetParamInfo(param) : nullptr;
    return info != nullptr ? TUiText::Of(info->labelId) : TString();
}

TString TLogChanName::UnitLabel(UmT unit) {
    const u32 id = TUnit::GetUnitTextID(unit);
    return id != 0 ? TUiText::Of(id) : TString();
}

TString TLogChanName::Name(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, bool inputEnabled,
                           bool withSource) {
    ParamTypeT p;
    if (!EffectiveParam(pgm, chan, inputEnabled, p)) return TString();
    TString name = Label(p);
    // The suffix follows the channel's own param, as p no longer tells which input it came from.
    if (chan.source == DATA_SRC_IO_MODULE && (chan.param == PARAM_IO_ANALOG_IN_1 || chan.param == PARAM_IO_ANALOG_IN_2)) {
        // The second input adds 1 to L'1' and shows 2; the cast turns the int sum back into a
        // character.
        name << L" " << TString::ANLG_INP << wchar_t(L'1' + (chan.param - PARAM_IO_ANALOG_IN_1));
    } else if (chan.source == DATA_SRC_LOGGER && chan.param == PARAM_INT_ANALOG_IN) {
        name << L" " << TString::AI_INT;
    } else if (withSource && chan.source >= DATA_SRC_PORT1 && chan.source <= DATA_SRC_PORT4) {
        name << L" " << wchar_t(L'0' + chan.source);
    }
    return name;
}
