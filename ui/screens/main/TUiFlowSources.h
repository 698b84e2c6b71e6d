#pragma once
#include "TPgmSettings.h"
#include "TString.h"
#include "Types.h"

class TSelectListWin;

// The logged flow channels as sources of the mechanical totalizer and of
// the sampler's flow pacing. Both store their own numbering: the
// totalizers' (0-3 sensor ports, 4 internal input, 5-6 module inputs, 7
// none) and the pacing one, one higher with 0 for none.
class TUiFlowSources {
public:
    static constexpr u32 kNone = 7;
    static constexpr unsigned long kTagAddChannel = 802;
    static constexpr unsigned long kTagNone = 87;

    // The flow source a logged channel carries, kNone when it carries none
    // (a channel of the internal or a module input counts only while that
    // input is enabled and measures flow).
    static u32 OfChannel(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& c);
    static u32 ToPacing(u32 t) { return t < kNone ? t + 1 : 0; }
    static u32 FromPacing(u32 p) { return p >= 1 && p <= kNone ? p - 1 : kNone; }
    // "Flow1".."Flow4", "FlowINT ", "FlowIO 1", "FlowIO 2"; "None" otherwise.
    static TString Text(u32 t);
    // The source list: "Select Source", "Add Datalog Channel", a radio item
    // per flow channel (tag: the channel), "None". The channel of current
    // is marked (the last when several match), "None" for kNone, else the
    // item that was selected; with none of them the first item is selected.
    static void Build(TSelectListWin* w, const TPgmSettings& pgm, u32 current);
    // The source of the chosen item: kNone for "None" and unknown tags.
    static u32 Chosen(const TPgmSettings& pgm, unsigned long tag);
};
