/*
 * Shows three settings rows and hands each edit to an input screen whose acquire callback fills
 * the window and whose commit callback writes to genSettingsG. The general settings are the only
 * shared store, so the menu must be rebuilt from them to show a change. Choosing slide kinds takes
 * two steps: a list picks the kind, then a second screen, given the kind's tag through MiscData,
 * switches it on or off. The right key opens an editor only while the security lock is open.
 */
#include "TUiStateStatusDisplaySetup.h"

#include <cmath>

#include "QAssert.h"
#include "TGenSettings.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateStatusDisplaySetup'";
constexpr u32 kIcon = 134;

// The cast is unchecked, so call this only for states built with a TSelectListWin; the duration
// editor holds a TNumericWin and casts its own window.
TSelectListWin* List(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }

u8 KindSetting(unsigned long tag) {
    switch (tag) {
        case TUiStateStatusDisplaySetup::kTagDatalog:
            return genSettingsG.GetStatusScreenDatalogChannelsDisplayStat();
        case TUiStateStatusDisplaySetup::kTagAlarms:
            return genSettingsG.GetStatusScreenAlarmsDisplayStat();
        // Every tag other than the data log and alarm ones lands here, so a new slide kind needs
        // its own case here and in PutKindSetting, or it will share the totalizer setting.
        default:
            return genSettingsG.GetStatusScreenTotalizersDisplayStat();
    }
}

bool PutKindSetting(unsigned long tag, u8 on) {
    switch (tag) {
        case TUiStateStatusDisplaySetup::kTagDatalog:
            return genSettingsG.PutStatusScreenDatalogChannelsDisplayStat(on);
        case TUiStateStatusDisplaySetup::kTagAlarms:
            return genSettingsG.PutStatusScreenAlarmsDisplayStat(on);
        default:
            return genSettingsG.PutStatusScreenTotalizersDisplayStat(on);
    }
}

TUiState* NewListStep(UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
}

}  // namespace

TUiStateStatusDisplaySetup::TUiStateStatusDisplaySetup() : TUiState(new TSelectListWin(0)) {}

TUiStateStatusDisplaySetup::~TUiStateStatusDisplaySetup() = default;

void TUiStateStatusDisplaySetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    w->TitleBar()->Title(TUiText::Id(kTextStatusDisplaySetup975));
    w->TitleBar()->LeftIconID(kIcon);
    // Adds the rows, so it has to run before row 0 can be selected.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateStatusDisplaySetup::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The cursor is remembered by tag before the list is cleared. On the first call the list is
    // still empty and the slideshow row's tag stands in.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTagSlideshow;
    w->ClearList();
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagSlideshow),
                                             TUiSettingSteps::OnOffText(genSettingsG.GetStatusScreenSlideshowStat())),
                 kTagSlideshow);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTagSelection)), kTagSelection);
    // The stored seconds become text with the unit behind them, so a setting of 15 shows as 15, a
    // space and the unit text.
    TString duration(static_cast<unsigned long>(genSettingsG.GetStatusScreenSlideDuration()), 0UL);
    duration.Append(TString(L" "));
    duration.Append(TUiText::Of(kTextSec));
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagDuration), duration), kTagDuration);
    const bool unlocked = IsSecurityUnlocked();
    w->EnabledByTag(kTagSelection, unlocked ? 1 : 0);
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 && w->Enabled(ix) ? ix : 1);
    // The right key's prompt follows the lock as read at this rebuild; RightSoftkeyButton reads
    // the lock again when the key is pressed.
    w->PromptBar()->VisibleRight(unlocked ? 1 : 0);
    w->Invalidate();
}

TUiState* TUiStateStatusDisplaySetup::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateStatusDisplaySetup::RightSoftkeyButton() {
    // Checked before the tag is looked at, so while locked no row opens an editor, including those
    // that are still enabled in the list.
    if (!IsSecurityUnlocked()) {
        Beep();
        return nullptr;
    }
    switch (List(this)->SelectedTag()) {
        case kTagSlideshow:
            return NewListStep(&SlideshowDataAcquire, &SlideshowDataCommit);
        case kTagSelection:
            return NewListStep(&SlideSelectionDataAcquire, &SlideSelectionDataCommit);
        case kTagDuration:
            return new TUiStateInputScreen(new TNumericWin(0), &DurationDataAcquire, &DurationDataCommit, nullptr,
                                           nullptr);
        default:
            return nullptr;
    }
}

void TUiStateStatusDisplaySetup::SlideshowDataAcquire(TUiState* s) {
    // When the state is entered again the window stays as it is, so a choice in progress is not
    // overwritten by the stored setting.
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    TUiSettingSteps::Frame(w, TUiText::Of(kTagSlideshow), kIcon, kTextBack,
                           kTextSelect);
    TUiSettingSteps::EnableDisableList(w, true, genSettingsG.GetStatusScreenSlideshowStat());
}

void TUiStateStatusDisplaySetup::SlideshowDataCommit(TUiState* s) {
    // Switching the slideshow on shows every kind, off hides every kind.
    const u8 on = TUiSettingSteps::Chosen(s) == TUiSettingSteps::kTagEnable ? 1 : 0;
    genSettingsG.PutStatusScreenSlideshowStat(on);
    // Single choices made earlier in the selection list are overwritten: with only alarms on,
    // enabling the slideshow leaves all three kinds at 1.
    for (unsigned long tag : {kTagDatalog, kTagAlarms, kTagTotalizers}) PutKindSetting(tag, on);
}

void TUiStateStatusDisplaySetup::SlideSelectionDataAcquire(TUiState* s) {
    TSelectListWin* w = List(s);
    TUiSettingSteps::Frame(w, TUiText::Of(kTextSelectionTitle), kIcon, kTextBack,
                           kTextSelect);
    // There is no reentry guard here: each call reads the settings afresh and rebuilds the rows,
    // keeping the cursor on the kind it was on.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTagDatalog;
    w->ClearList();
    for (unsigned long tag : {kTagDatalog, kTagAlarms, kTagTotalizers}) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(tag), TUiSettingSteps::OnOffText(KindSetting(tag))),
                     tag);
    }
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 ? ix : 0);
}

void TUiStateStatusDisplaySetup::SlideSelectionDataCommit(TUiState* s) {
    // The kind's tag travels in MiscData, for example 979 for alarms, and both callbacks of the
    // new screen read it back. It must be set before AddState hands the screen over.
    TUiState* kind = NewListStep(&SlideKindDataAcquire, &SlideKindDataCommit);
    kind->MiscData(static_cast<u32>(TUiSettingSteps::Chosen(s)));
    // Both keys of the kind's screen go back to the setup menu, past this list.
    kind->HomeLevel(2);
    if (!TUiStateMgr::AddState(kind)) Q_FAIL(kModule);
}

void TUiStateStatusDisplaySetup::SlideKindDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    TUiSettingSteps::Frame(w, TUiText::Of(kTextSelectionTitle), kIcon, kTextBack,
                           kTextSelect);
    TUiSettingSteps::EnableDisableList(w, true, KindSetting(s->MiscData()));
}

void TUiStateStatusDisplaySetup::SlideKindDataCommit(TUiState* s) {
    // Changes this one kind only; the slideshow switch keeps its value even when the last kind is
    // turned off.
    PutKindSetting(s->MiscData(), TUiSettingSteps::Chosen(s) == TUiSettingSteps::kTagEnable ? 1 : 0);
}

void TUiStateStatusDisplaySetup::DurationDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    TUiSettingSteps::Frame(w, TUiText::Of(kTagDuration), kIcon, kTextCancel,
                           kTextOk);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    // The limits of 5 and 60 seconds are applied through the editor, since the commit only rounds
    // and narrows the number.
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextDurationHeading), genSettingsG.GetStatusScreenSlideDuration(),
                                  kMinDuration, kMaxDuration, 0, TUiText::Of(kTextSec), 1);
}

void TUiStateStatusDisplaySetup::DurationDataCommit(TUiState* s) {
    // Rounds to the nearest whole second, so 29.6 becomes 30. Values within the editor's limits
    // fit in a u8, and the mask leaves them unchanged: 60 stays 60.
    const long secs = std::lround(TUiSettingSteps::Entered(s));
    genSettingsG.PutStatusScreenSlideDuration(static_cast<u8>(secs & 0xFF));
}
