/*
 * Runs the diagnostics menu and two of the screens below it: the list of sensor ports to query and
 * the introduction to the display test. The menu's text ids double as row tags, and the right key
 * turns the selected tag into the next screen. The two inner screens are generic input screens
 * driven by the static functions here, which get the state passed in and keep nothing between
 * calls. Their commit functions return no screen but push the next one through
 * TUiStateMgr::AddState.
 */
#include "TUiStateDiagnostics.h"

#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TMfgSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TStringList.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateDiagnostics'";
constexpr u32 kPortCount = 4;
constexpr u32 kIconSmall = 96;

// The order here is the order on the menu. A row added here also needs a case in
// RightSoftkeyButton, otherwise its key press falls to the default and returns nullptr.
const u32 kRows[] = {kTextStatus, kTextEventLog, kTextAlarmLog, kTextSensorPorts,
                     kTextIntIo,  kTextExtIo,    kTextKeypad,   kTextDisplay};

// The sensors whose diagnostics can be queried on a port.
bool Queryable(SensorTypeT t) {
    return t == SENSOR_KIRVAN || t == SENSOR_VUKO || t == SENSOR_PIREL || t == SENSOR_ULVEX || t == SENSOR_PH ||
           t == SENSOR_BUBBLER;
}

void Titled(TBaseWin* w, u32 title) {
    w->TitleBar()->Title(TUiText::Id(title));
    w->TitleBar()->LeftIconID(kIconSmall);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->PromptRight(TUiText::Id(kTextNext));
}

}  // namespace

TUiStateDiagnostics::TUiStateDiagnostics() : TUiState(new TSelectListWin(0)) {}

TUiStateDiagnostics::~TUiStateDiagnostics() = default;

void TUiStateDiagnostics::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(TUiText::Id(kTextDiagnostics));
    w->TitleBar()->LeftIconID(kIconSmall);
    // The external I/O row needs both the enable flag and a connected module. It is decided while
    // the rows are being built.
    const bool module = genSettingsG.GetRT54KEnFlgStat() != 0 && ioFsmG.IsModuleConnected();
    for (u32 tag : kRows) {
        if (tag == kTextExtIo && !module) continue;
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(tag)), tag);
    }
    w->SelectedIx(0);
}

TUiState* TUiStateDiagnostics::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateDiagnostics::RightSoftkeyButton() {
    switch (static_cast<TSelectListWin*>(Window())->SelectedTag()) {
        case kTextStatus:
            // Pushed on top of this menu, unlike the Status key.
            return NewStatusScreen();
        case kTextEventLog:
            return TUiTargets::Create(TARGET_EVENT_LOG);
        case kTextAlarmLog:
            return TUiTargets::Create(TARGET_ALARM_LOG);
        case kTextIntIo:
            return TUiTargets::Create(TARGET_INT_IO_DIAG);
        case kTextExtIo:
            return TUiTargets::Create(TARGET_IO_DIAG);
        case kTextSensorPorts:
            return new TUiStateInputScreen(new TSelectListWin(0), &SensorPortsScreenDataAcquire,
                                           &SensorPortsScreenDataCommit, nullptr, nullptr);
        case kTextDisplay:
            return new TUiStateInputScreen(new TConfirmationWin(), &DisplayDiagnosticsDataAcquire,
                                           &DisplayDiagnosticsDataCommit, nullptr, nullptr);
        case kTextKeypad:
            return TUiTargets::Create(TARGET_KEYPAD_TEST);
        default:
            return nullptr;
    }
}

void TUiStateDiagnostics::SensorPortsScreenDataAcquire(TUiState* state) {
    auto* w = static_cast<TSelectListWin*>(state->Window());
    // The title, prompts, cursor and timer are set up once; the later refreshes only rebuild the
    // rows below.
    if (!state->Reentering()) {
        state->SetTimerCallback(&SensorPortsScreenTimer);
        Titled(w, kTextSensorPorts);
        w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    }
    // The selected port has to be read before ClearList drops the rows. Port 0 is a valid tag, so
    // the tag alone cannot tell a selection from an empty list; the row count does that.
    const unsigned long selected = w->SelectedTag();
    const bool hadSelection = w->ListCount() > 0;
    w->ClearList();
    // Model type 1 lists four ports and every other model two. The types array is sized for the
    // larger case.
    const u32 ports = mfgSettingsG.GetModelType() == 1 ? kPortCount : 2;
    SensorTypeT types[kPortCount] = {};
    bool identified = true;
    for (u32 p = 0; p < ports; ++p) {
        types[p] = TSensor::GetSensorType(static_cast<SensorPortT>(p));
        identified = identified && types[p] != SENSOR_IDENTIFYING;
        TStringList args;
        // Tags count from 0 but labels from 1: the row with tag 2 reads as port 3.
        args.Add(new TString(p + 1, 0UL));
        args.Add(new TString(TUiText::Of(TDataDef::GetSensorLblID(types[p]))));
        TString label = TUiText::Of(kTextQueryPort);
        label.Replace(args);
        label.Append(TString(L" "));
        label.Append(TString::DOTS);
        TSelectButton* b = TSelectButton::ListMenuItem(label);
        // Rows start disabled because one pass over the ports must finish before it is known
        // whether any is still identifying. With port 1 known and port 2 identifying, both stay
        // disabled until a later refresh finds both settled.
        b->Enabled(0);
        w->AddButton(b, p);
    }
    // A port still identifying keeps every row closed.
    if (identified) {
        for (u32 p = 0; p < ports; ++p) w->EnabledByTag(p, Queryable(types[p]) ? 1 : 0);
    }
    // The selection returns to the same port by its tag. On the first fill, or if that port is no
    // longer listed, it goes to the first row.
    const int ix = hadSelection ? w->ButtonIxByTag(selected) : -1;
    w->SelectedIx(ix >= 0 ? ix : 0);
}

void TUiStateDiagnostics::SensorPortsScreenTimer(TUiState* state, TUiState*&) {
    // Refreshing goes through the state's own DataReacquire, so a sensor that is plugged in or
    // finishes identifying shows up while the list is open.
    state->DataReacquire();
    state->Window()->Invalidate();
}

void TUiStateDiagnostics::SensorPortsScreenDataCommit(TUiState* state) {
    const unsigned long port = static_cast<TSelectListWin*>(state->Window())->SelectedTag();
    // The tag is used as the port number, so a value of 4 or more is refused before a screen is
    // created for it.
    if (port >= kPortCount) {
        Q_FAIL(kModule);
        return;
    }
    if (!TUiStateMgr::AddState(TUiTargets::Create(TARGET_SENSOR_DIAG, static_cast<u32>(port)))) Q_FAIL(kModule);
}

void TUiStateDiagnostics::DisplayDiagnosticsDataAcquire(TUiState* state) {
    // The text of this introduction does not change, so there is nothing to redo on reentry.
    if (state->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(state->Window());
    Titled(w, kTextDisplay);
    w->ConfirmationMsg(TUiText::Of(kTextDisplayIntro));
}

void TUiStateDiagnostics::DisplayDiagnosticsDataCommit(TUiState* state) {
    // Every key of the test is a "Back" to the main menu: past this
    // introduction (a next screen handed over by a commit goes on top of
    // the committing one) and the diagnostics menu.
    TUiState* test = TUiTargets::Create(TARGET_DISPLAY_TEST);
    // The level must be raised before the state is added. With a home level of 1 here the test
    // gets 3: one more for this introduction and one for the diagnostics menu.
    test->HomeLevel(static_cast<short>(state->HomeLevel() + 2));
    if (!TUiStateMgr::AddState(test)) Q_FAIL(kModule);
}
