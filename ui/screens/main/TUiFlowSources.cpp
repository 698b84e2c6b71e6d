/*
 * Turns logged channels into totalizer flow source numbers and offers them as a radio list. Build
 * walks the log channels through OfChannel and tags each flow row with its channel number, not its
 * source. Chosen takes that tag back to the channel and asks OfChannel again, so the result
 * follows the program passed in at that moment. Nothing is kept between the calls.
 */
#include "TUiFlowSources.h"

#include "TMfgSettings.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
constexpr u32 kHeadingColor = 110;
constexpr u8 kParamModuleIn1 = 23;
constexpr u8 kParamModuleIn2 = 24;
constexpr u8 kParamIntAi = 25;
constexpr u32 kTotIntAi = 4;
constexpr u32 kTotModuleIn1 = 5;

// What follows "Flow" for a source: the port digit, "INT " or "IO " and the
// input's digit.
TString Suffix(u32 t) {
    // Source 4 has to leave before the port line at the end, which would show it as port 5.
    if (t == kTotIntAi) return TString::AI_INT;
    if (t >= kTotModuleIn1) {
        TString s = TString::ANLG_INP;
        // Source 6 gives 6 - 5 + 1 = 2, the second module input.
        s.Append(TString(static_cast<unsigned long>(t - kTotModuleIn1 + 1), 0UL));
        return s;
    }
    return TString(static_cast<unsigned long>(t + 1), 0UL);
}

// The channel label: "Flow", a blank and the source.
TString Label(u32 t) {
    TString s = TUiText::Of(kTextFlow);
    s.Append(TString(L" "));
    s.Append(Suffix(t));
    return s;
}
}  // namespace

u32 TUiFlowSources::OfChannel(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& c) {
    if (c.source == DATA_SRC_LOGGER && c.param == kParamIntAi) {
        return pgm.GetAIIntChanEn() != 0 && pgm.GetAIIntChanParamType() == PARAM_FLOW ? kTotIntAi : kNone;
    }
    if (c.source >= DATA_SRC_PORT1 && c.source <= DATA_SRC_PORT4) {
        // Relies on the four port sources having consecutive values: the third port gives 2.
        return c.param == PARAM_FLOW ? static_cast<u32>(c.source - DATA_SRC_PORT1) : kNone;
    }
    if (c.source == DATA_SRC_IO_MODULE && (c.param == kParamModuleIn1 || c.param == kParamModuleIn2)) {
        const u32 in = c.param - kParamModuleIn1;
        return pgm.GetAIChanEn(in) != 0 && pgm.GetAIChanParamType(in) == PARAM_FLOW ? kTotModuleIn1 + in : kNone;
    }
    return kNone;
}

TString TUiFlowSources::Text(u32 t) {
    if (t >= kNone) return TUiText::Of(kTextNone);
    TString s = TUiText::Of(kTextFlow);
    s.Append(Suffix(t));
    return s;
}

void TUiFlowSources::Build(TSelectListWin* w, const TPgmSettings& pgm, u32 current) {
    // Read before ClearList drops the rows; on the first fill there is no selection, so Add
    // Datalog Channel stands in.
    const unsigned long before = w->ListCount() > 0 ? w->SelectedTag() : kTagAddChannel;
    w->ClearList();
    w->Heading(TUiText::Of(kTextSelectSource));
    w->HeadingStyle(0, static_cast<TextStyleT>(3), kHeadingColor);
    w->AddButton(TSelectButton::PlusButtonItem(TUiText::Of(static_cast<u32>(kTagAddChannel))), kTagAddChannel);
    const bool fourPorts = mfgSettingsG.GetModelType() == 1;
    long mark = -1;
    TPgmSettings::LogChanStruct c;
    for (u8 n = 0; n < TPgmSettings::NUM_LOG_CHANNELS; ++n) {
        // The first unused channel ends the walk, so channels are taken to be filled from the
        // front without gaps.
        if (!pgm.GetLogChanSetupInfo(n, c) || c.source == DATA_SRC_NONE) break;
        if (!fourPorts && (c.source == DATA_SRC_PORT3 || c.source == DATA_SRC_PORT4)) break;
        const u32 t = OfChannel(pgm, c);
        if (t == kNone) continue;
        w->AddButton(TSelectButton::RadioButtonItem(Label(t)), n);
        if (t == current) mark = n;
    }
    w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextNone)), kTagNone);
    if (current >= kNone) mark = static_cast<long>(kTagNone);
    // A mark wins over the earlier selection. If current is source 2 but no row carries it, mark
    // stays -1 and the row selected before is looked up by its tag.
    const int ix = w->ButtonIxByTag(mark >= 0 ? static_cast<unsigned long>(mark) : before);
    if (ix < 0) {
        w->SelectedIx(0);
    } else if (mark >= 0) {
        w->Checked(ix, 1);
    } else {
        w->SelectedIx(ix);
    }
}

u32 TUiFlowSources::Chosen(const TPgmSettings& pgm, unsigned long tag) {
    TPgmSettings::LogChanStruct c;
    // The range test comes first because the cast to u8 would turn the tag 802 into 34.
    if (tag >= TPgmSettings::NUM_LOG_CHANNELS || !pgm.GetLogChanSetupInfo(static_cast<u8>(tag), c) ||
        c.source == DATA_SRC_NONE) {
        return kNone;
    }
    return OfChannel(pgm, c);
}
