#pragma once
#include "TDataDef.h"
#include "TPgmSettings.h"
#include "TString.h"
#include "Types.h"

// A log channel as the I/O screens follow it: whether it is in use, its
// parameter type and its label. The analog inputs log under placeholder
// parameters (23 and 24 module inputs 1 and 2 from the module, 25 the
// board's input from the logger); while the input is enabled the channel
// stands for the type the input is configured as. Whatever a PC wrote into
// the program, nothing here asserts: a channel number above 15 is unused, a
// source above 5 or a type above 25 has no parameter and no label.
class TIoSource {
public:
    // The channel's record when the number names a channel in use.
    static bool Channel(const TPgmSettings& pgm, u32 logChan, TPgmSettings::LogChanStruct& chan);
    static bool Param(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, ParamTypeT& param);
    // The parameter's label and the source: " INT " for the board's input,
    // " N" for sensor port N, " IO N" for module input N, nothing for the
    // logger's other parameters; empty without a parameter.
    static TString Label(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan);
    // Parameter and label of a channel number; false when it names none.
    static bool Of(const TPgmSettings& pgm, u32 logChan, ParamTypeT& param, TString* label);
    // The parameter's label alone; empty without a parameter.
    static TString ParamLabel(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan);
    // Whether the channel comes from sensor port 3 or 4.
    static bool IsUpperPort(const TPgmSettings::LogChanStruct& chan);
    // Sensor port 3 or 4 of a two-port logger: nothing is known of a
    // sensor there, so its values go without unit and places.
    static bool IsAbsentPort(const TPgmSettings::LogChanStruct& chan);
};
