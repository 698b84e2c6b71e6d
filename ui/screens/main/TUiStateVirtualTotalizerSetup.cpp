/*
 * Lets the user set one totalizer's on/off state, display unit and scaling. The list shows the
 * live values and the timer reads them again; the right key opens an input screen for the selected
 * row. Such a step fills its list from the live program in its acquire function and stores the
 * chosen row in its commit function. Both are static, so they find their totalizer through the
 * shared m_src, which must be set before the screen opens.
 */
#include "TUiStateVirtualTotalizerSetup.h"

#include "QAssert.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiPgmStore.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateTotalizerSetup.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateVirtualTotalizerSetup'";

// The cast is unchecked: it holds because the screens built here get a TSelectListWin. A missing
// window raises the assertion and, should that return, gives null, so callers test the result.
TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

const TPgmSettings& Live() { return TPgmSettings::LivePgm(); }

TUiState* NewStep(UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
}

// The frame of every step: the settings screen's title and icon.
TSelectListWin* StartStep(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w != nullptr) {
        TUiSettingSteps::Frame(w, TUiStateTotalizerSetup::GetTotScreenTitle(), TUiStateTotalizerSetup::kIcon,
                               kTextCancel, kTextOk);
    }
    return w;
}

}  // namespace

u32 TUiStateVirtualTotalizerSetup::m_src = 0;

TUiStateVirtualTotalizerSetup::TUiStateVirtualTotalizerSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateVirtualTotalizerSetup::~TUiStateVirtualTotalizerSetup() = default;

void TUiStateVirtualTotalizerSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    w->TitleBar()->Title(TUiStateTotalizerSetup::GetTotScreenTitle());
    w->TitleBar()->LeftIconID(TUiStateTotalizerSetup::kIcon);
    for (unsigned long tag : {kTagEnable, kTagUnit, kTagScaling}) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(tag)), tag);
    }
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateVirtualTotalizerSetup::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    const TPgmSettings& pgm = Live();
    const u8 on = pgm.GetVirtualTotEnableFlag(m_src);
    if (TSelectButton* b = w->ButtonByTag(kTagEnable)) b->ValueText(TUiSettingSteps::OnOffText(on));
    if (TSelectButton* b = w->ButtonByTag(kTagUnit)) {
        b->ValueText(TUiPgmStore::VolumeUnitText(pgm.GetVirtualTotDisplayUnit(m_src)));
    }
    if (TSelectButton* b = w->ButtonByTag(kTagScaling)) {
        b->ValueText(TUiText::Of(GetScalingFactorID(pgm.GetVirtualTotScallingFactor(m_src))));
    }
    // A totalizer that is off still shows its unit and scaling, but both rows are disabled until
    // it is switched on.
    w->EnabledByTag(kTagUnit, on != 0 ? 1 : 0);
    w->EnabledByTag(kTagScaling, on != 0 ? 1 : 0);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
}

TUiState* TUiStateVirtualTotalizerSetup::TimerTick() {
    // Reading again on the tick shows a value changed elsewhere, or a changed lock state, while
    // the screen stays open.
    DataReacquire();
    if (Window() != nullptr) Window()->Invalidate();
    return TUiState::TimerTick();
}

TUiState* TUiStateVirtualTotalizerSetup::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateVirtualTotalizerSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    // The lock is tested here as well, since hiding the right prompt only changes what is drawn.
    if (w == nullptr || !IsSecurityUnlocked()) {
        Beep();
        return nullptr;
    }
    switch (w->SelectedTag()) {
        case kTagEnable:
            return NewStep(&EnableDataAcquire, &EnableDataCommit);
        case kTagUnit:
            return NewStep(&UnitDataAcquire, &UnitDataCommit);
        case kTagScaling:
            return NewStep(&ScalingDataAcquire, &ScalingDataCommit);
        default:
            return nullptr;
    }
}

void TUiStateVirtualTotalizerSetup::EnableDataAcquire(TUiState* s) {
    // On re-entry the step stays as it is, so a choice not yet stored is not replaced by the live
    // value.
    if (s->Reentering()) return;
    if (TSelectListWin* w = StartStep(s)) TUiSettingSteps::EnableDisableList(w, false, Live().GetVirtualTotEnableFlag(m_src));
}

void TUiStateVirtualTotalizerSetup::EnableDataCommit(TUiState* s) {
    // A tag other than kTagEnable counts as off.
    const u8 on = TUiSettingSteps::Chosen(s) == TUiSettingSteps::kTagEnable ? 1 : 0;
    if (!TUiPgmStore::Store([on](TPgmSettings& p) { return p.PutVirtualTotEnableFlag(m_src, on); })) s->Beep();
}

void TUiStateVirtualTotalizerSetup::UnitDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    if (TSelectListWin* w = StartStep(s)) TUiSettingSteps::VolumeUnitList(w, Live().GetVirtualTotDisplayUnit(m_src));
}

void TUiStateVirtualTotalizerSetup::UnitDataCommit(TUiState* s) {
    const unsigned long unit = TUiSettingSteps::Chosen(s);
    // The row tag is the unit itself. A tag that is no volume unit is dropped without a beep, and
    // the stored unit stays.
    if (!TUiPgmStore::IsVolumeUnit(static_cast<u32>(unit))) return;
    if (!TUiPgmStore::Store(
            [unit](TPgmSettings& p) { return p.PutVirtualTotDisplayUnit(m_src, static_cast<u8>(unit)); })) {
        s->Beep();
    }
}

void TUiStateVirtualTotalizerSetup::ScalingDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = StartStep(s);
    if (w == nullptr) return;
    for (u32 f = 0; f < kScalingCount; ++f) {
        w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextScaling1 + f)), kTextScaling1 + f);
    }
    // A stored factor of 8 or more marks the first row, because GetScalingFactorID falls back to
    // it.
    w->Checked(w->ButtonIxByTag(GetScalingFactorID(Live().GetVirtualTotScallingFactor(m_src))), 1);
}

void TUiStateVirtualTotalizerSetup::ScalingDataCommit(TUiState* s) {
    const unsigned long tag = TUiSettingSteps::Chosen(s);
    // Undoes the tagging of the rows: kTextScaling1 + 3 gives factor 3. A tag outside the eight
    // rows stores factor 0.
    const u8 factor = tag >= kTextScaling1 && tag < kTextScaling1 + kScalingCount ? static_cast<u8>(tag - kTextScaling1) : 0;
    if (!TUiPgmStore::Store([factor](TPgmSettings& p) { return p.PutVirtualTotScallingFactor(m_src, factor); })) {
        s->Beep();
    }
}
