/*
 * Fills windows that the caller has already created with headings, radio rows, source lists,
 * number editors and key labels. Process values are kept in the parameter's base unit: ProcessEdit
 * converts one to the program's unit for editing, and ProcessToBase turns the edited number back.
 * Source lists start with SourceHead, after which SourceRows can rebuild the channel rows as often
 * as needed. No state is held here; everything lives in the window and the program settings passed
 * in.
 */
#include "TAoEdit.h"

#include <cmath>

#include "Default_Theme.h"
#include "TBaseWin.h"
#include "TConfirmationWin.h"
#include "TFixedPointEdit.h"
#include "TIconText.h"
#include "TIoSource.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TTitleBar.h"
#include "TUiState.h"
#include "TUnit.h"
#include "TextIds.h"

namespace {
constexpr u32 kHeadingStyle = 3;
constexpr u32 kHeadingColour = 110;
constexpr u32 kFlowFont = 35;
constexpr u8 kTransferPlaces = 1;
constexpr u32 kFirstChannelTag = 0;
}  // namespace

TString TAoEdit::OutputTitle(u32 chan) {
    TString s = TSensorText::Of(kTextAOutN);
    // Channels count from 0 but are shown from 1, so chan 0 reads as output 1.
    s.Replace(TString(static_cast<unsigned long>(chan + 1), 0UL));
    return s;
}

void TAoEdit::Title(TBaseWin* w, const TString& title, u32 icon) { TSensorText::Title(w, title, icon); }

TString TAoEdit::TitleBelow(TUiState* s) {
    // A null state or one without a window gives an empty title, so callers need not test first.
    return s != nullptr && s->Window() != nullptr ? s->Window()->TitleBar()->Title() : TString();
}

void TAoEdit::Heading(TBaseWin* w, u32 text, u32 minLines) {
    TStringList lines;
    TSensorText::Lines(text, lines);
    w->Heading().Add(new TString(L" "), 65535);
    // Starts at 1 to count the blank line just added. A text of 2 lines with minLines 5 gets two
    // more blanks, 1 + 2 + 2; a longer text is not cut.
    u32 n = 1;
    for (unsigned long i = 0; i < lines.Count(); ++i, ++n) w->Heading().Add(new TString(*lines[i]), 65535);
    for (; n < minLines; ++n) w->Heading().Add(new TString(L" "), 65535);
}

void TAoEdit::Radio(TSelectListWin* w, const ItemT* items, u32 count, u32 current) {
    // Row 0 is the fallback, and with duplicate tags the last match wins. The index counts from
    // the first row added here, so it fits only a list that was empty before the call.
    int checked = 0;
    for (u32 i = 0; i < count; ++i) {
        w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(items[i].text)), items[i].tag);
        if (items[i].tag == current) checked = static_cast<int>(i);
    }
    w->SelectedIx(checked);
    w->Checked(checked, 1);
}

void TAoEdit::SourceHead(TSelectListWin* w) {
    w->Heading().Add(new TString(TSensorText::Of(kTextSelectSource)), 65535);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), kHeadingColour);
    // The Add row goes in first, which lets SourceRows use position 0 to mean this row.
    w->AddButton(TSelectButton::PlusButtonItem(TSensorText::Of(kAddRow)), kAddRow);
}

int TAoEdit::SourceRows(TSelectListWin* w, const TPgmSettings& pgm, u32 stored, const WalkT& walk) {
    // Runs backwards so that removing a row does not shift the ones still to be visited. The Add
    // row is kept.
    for (int i = w->ListCount() - 1; i >= 0; --i) {
        if (w->Tag(i) != kAddRow) w->RemoveButton(w->ButtonByIx(i));
    }
    int position = 0;
    // Counts the Add row that was kept, so the first channel listed is at row 1. A stored source
    // that does not get listed leaves position at 0.
    int count = w->ListCount();
    for (u32 c = kFirstChannelTag; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct chan{};
        if (!TIoSource::Channel(pgm, c, chan)) {
            // With channels 0 and 2 in use and 1 free, stopping here lists only channel 0; going
            // on lists both.
            if (walk.stopAtFree) break;
            continue;
        }
        ParamTypeT param;
        // Comes before the port test: with skipNoParam set, a channel without a parameter is
        // passed over even on an absent port and does not end the walk.
        if (walk.skipNoParam && !TIoSource::Param(pgm, chan, param)) continue;
        if (walk.stopAtAbsentPort && TIoSource::IsAbsentPort(chan)) break;
        if (c == stored) position = count;
        // The tag is the channel number, not the row, because skipped channels make the two
        // differ.
        w->AddButton(TSelectButton::RadioButtonItem(TIoSource::Label(pgm, chan)), c);
        ++count;
    }
    return position;
}

void TAoEdit::ProcessEdit(TNumericWin* w, const TPgmSettings& pgm, ParamTypeT param, f32 base, const wchar_t* end) {
    TString heading = TSensorText::Of(kTextProcessHeading);
    heading.Replace(TString(end));
    w->Heading(heading);
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(param);
    const UmT from = TSensorUnits::BaseUnit(param);
    const UmT to = TSensorUnits::UserUnit(pgm, param);
    f32 v = base, lo = info->minimum, hi = info->maximum;
    if (from != to) {
        if (std::isfinite(v)) v = static_cast<f32>(TUnit::Convert(v, from, to));
        // Other parameters have their limits converted like the value, so the clamp below compares
        // numbers in one unit. The flow limits are applied unconverted.
        if (param != PARAM_FLOW) {
            lo = static_cast<f32>(TUnit::Convert(lo, from, to));
            hi = static_cast<f32>(TUnit::Convert(hi, from, to));
        }
    }
    // NaN compares false with both limits, so it needs its own test. Infinity of either sign also
    // starts at the low limit.
    if (!std::isfinite(v) || v < lo) v = lo;
    if (v > hi) v = hi;
    auto* edit = new TFixedPointEdit(v, lo, hi, static_cast<unsigned char>(info->decimals),
                                     TSensorUnits::UnitText(to));
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 1);
    if (param == PARAM_FLOW) w->SetSpinnerFont(kFlowFont);
    w->ShowRange(1);
}

f32 TAoEdit::ProcessToBase(const TPgmSettings& pgm, ParamTypeT param, f32 user) {
    const UmT from = TSensorUnits::UserUnit(pgm, param);
    const UmT to = TSensorUnits::BaseUnit(param);
    // Equal units return the number untouched. Otherwise it is only converted, with no rounding
    // and no check against the limits.
    return from == to ? user : static_cast<f32>(TUnit::Convert(user, from, to));
}

void TAoEdit::TransferEdit(TNumericWin* w, f32 mA, u8 scale) {
    // Scale 0 allows 22 to 25 mA and the others 3 to 25, so a stored 10 mA opens as 22 under scale
    // 0 and as 10 otherwise.
    const f32 lo = scale == 0 ? kTransferLow020 : kTransferLow420;
    CurrentEdit(w, mA, lo, kTransferHigh, kTransferPlaces, 1);
}

void TAoEdit::CurrentEdit(TNumericWin* w, f32 mA, f32 lo, f32 hi, u8 places, u16 cursor) {
    // A current that is not finite starts at the low limit; others are clamped, so the editor
    // opens inside its own range.
    f32 v = std::isfinite(mA) ? mA : lo;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    auto* edit = new TFixedPointEdit(v, lo, hi, places, TSensorText::Of(kTextMa));
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), cursor);
    w->ShowRange(1);
}

TString TAoEdit::ProcessText(const TPgmSettings& pgm, ParamTypeT param, f32 base) {
    return TSensorUnits::Display(pgm, param, base, TSensorUnits::kParamDecimals);
}

TString TAoEdit::CurrentText(f32 mA) {
    TString s(mA, static_cast<unsigned long>(kTransferPlaces));
    s.Append(TString(L" "));
    s.Append(TSensorText::Of(kTextMa));
    return s;
}

void TAoEdit::Prompts(TBaseWin* w, u32 left, u32 right) {
    w->PromptBar()->PromptLeft(TSensorText::Id(left));
    w->PromptBar()->PromptRight(TSensorText::Id(right));
}

void TAoEdit::SettingsRows(TSelectListWin* w) {
    // Each row constant is both the text id of the label and the tag of the row, so changing one
    // changes what is shown as well as what a selection reports.
    w->AddButton(TSelectButton::ArrowButtonItem(TSensorText::Of(kRowSetup)), kRowSetup);
    w->AddButton(TSelectButton::ArrowButtonItem(TSensorText::Of(kRowCalibration)), kRowCalibration);
    w->AddButton(TSelectButton::ListMenuItem(TSensorText::Of(kRowBasic), TString()), kRowBasic);
    TString restore = TSensorText::Of(kRowRestore);
    restore.Append(TString(L"..."));
    w->AddButton(TSelectButton::ListMenuItem(restore, TString()), kRowRestore);
    w->SelectedIx(0);
}

void TAoEdit::RestoreAcquire(TUiState* s) {
    // On re-entry the window already holds its heading, message and key labels, so they are not
    // set a second time.
    if (s->Reentering()) return;
    // The cast is unchecked: use this only for a state whose window is a TConfirmationWin.
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    w->Heading(TSensorText::Of(kTextWarning));
    TStringList lines;
    TSensorText::Lines(kTextRestoreMsg, lines);
    w->ConfirmationMsg(lines);
    Prompts(w, kTextNo, kTextYes);
}
