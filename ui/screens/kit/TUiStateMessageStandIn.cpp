/*
 * Makes ready-to-show states for a set of message and test windows. Most go through Plain into a
 * general input state, where the brightness editor alone adds a commit callback. The summary and
 * waiting states take a callback that fills or starts them. Waiting keeps its tick count in the
 * state's misc data.
 */
#include "TUiStateMessageStandIn.h"

#include "TBrightnessEditWin.h"
#include "TConfirmationWin.h"
#include "TDisplayDiagWin.h"
#include "TGenSettings.h"
#include "TKeypadDiagWin.h"
#include "TProgressWin.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateSummary.h"
#include "TUiStateWaiting.h"

namespace {

void StoreBrightness(TUiState* s) {
    // The cast holds because OpenBrightness, the one user of this callback, pairs it with this
    // window type.
    const u8 level = static_cast<TBrightnessEditWin*>(s->Window())->GetBrightness();
    // Stored, the settings change lights the new level.
    (void)genSettingsG.PutBkltLevel(static_cast<TLcdDriver::BkLtT>(level));
}

void FillSummary(TUiState* s) {
    TSummaryWin* w = static_cast<TUiStateSummary*>(s)->MyWindow();
    w->TitleBar()->Title(TString(L"Summary"));
    w->SummaryTitle(TString(L"Channel 1"));
    w->Summary(TStringList({L"Level", L"1.25 ft", L"Flow", L"3.50 gpm", L"Total", L"1250 gal"}), 1);
}

// Counts UI ticks in the misc data; back to the list after 3 s.
void WaitTick(TUiState* s, TUiState*& next) {
    s->MiscData(s->MiscData() + 1);
    // Ticks 1 to 5 leave next alone; the sixth brings the count to 6 and names the previous state.
    if (s->MiscData() >= TUiStateMessageStandIn::kWaitingUiTicks) next = s->PreviousState();
}

void StartWaiting(TUiState* s) {
    // The count is cleared before the callback is set, so the first tick counts from 0.
    s->MiscData(0);
    s->SetTimerCallback(WaitTick);
}

TUiState* Plain(TBaseWin* w, UiStateFuncT commit = nullptr) {
    return new TUiStateInputScreen(w, nullptr, commit, nullptr, nullptr);
}

}  // namespace

TUiState* TUiStateMessageStandIn::OpenKeypad() { return Plain(new TKeypadDiagWin()); }

TUiState* TUiStateMessageStandIn::OpenDisplay() { return Plain(new TDisplayDiagWin()); }

TUiState* TUiStateMessageStandIn::OpenBrightness() {
    return Plain(new TBrightnessEditWin(static_cast<unsigned char>(genSettingsG.GetBkltLevel())), StoreBrightness);
}

TUiState* TUiStateMessageStandIn::OpenConfirmation() {
    auto* w = new TConfirmationWin(TString(L"Erase the data log?"), TString(L"Every record of\nthe data log is lost."));
    w->TitleBar()->Title(TString(L"Confirmation"));
    return Plain(w);
}

TUiState* TUiStateMessageStandIn::OpenSummary() { return new TUiStateSummary(FillSummary, 0); }

TUiState* TUiStateMessageStandIn::OpenWaiting() {
    auto* s = new TUiStateWaiting(StartWaiting);
    s->MyWindow()->Heading(TString(L"Please wait"), TString(L"Searching for sensors"));
    s->MyWindow()->TitleBar()->Title(TString(L"Waiting"));
    return s;
}

TString TUiStateMessageStandIn::Brightness() {
    // Read from the settings at each call, so a level changed but not accepted does not show.
    TString s(static_cast<long>(genSettingsG.GetBkltLevel()), 1);
    s << L"%";
    return s;
}
