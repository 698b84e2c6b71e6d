#pragma once
#include "TDataDef.h"
#include "TPgmSettings.h"
#include "TString.h"

// What a log channel of a program measures and how the viewers name it:
// a module input or the internal analog input stands for the parameter it
// is set to measure. The program may come from a PC: nothing here trusts
// a channel number, source or parameter to be in range.
class TLogChanName {
public:
    // The channel of the program, false when it is out of range or free.
    static bool Channel(const TPgmSettings& pgm, u32 chan, TPgmSettings::LogChanStruct& out);
    // The parameter whose information and units apply; false for none.
    // With inputEnabled a module input counts only while it is enabled.
    static bool EffectiveParam(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, bool inputEnabled,
                               ParamTypeT& out);
    // Its label and the input or source it comes from; empty for none.
    static TString Name(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, bool inputEnabled,
                        bool withSource);
    static TString Label(ParamTypeT param);
    // The label of a unit ("" for one the program does not know).
    static TString UnitLabel(UmT unit);
};
