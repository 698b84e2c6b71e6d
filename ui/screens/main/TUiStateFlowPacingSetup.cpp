/*
 * Shows the pacing source, interval and unit of the live program and opens one input step for each
 * of them. RightSoftkeyButton pairs a static acquire function, which fills the step's window, with
 * a static commit function, which reads the window and writes one field through Store. The rows
 * are made once in DataAcquire; DataReacquire then only refreshes their values and enabled states,
 * so it relies on the rows being there. The interval is held in gallons and converted on the way
 * into and out of the number editor.
 */
#include "TUiStateFlowPacingSetup.h"

#include "QAssert.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiFlowSources.h"
#include "TUiPgmStore.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateFlowPacingSetup'";

// Reports a missing window through Q_FAIL and still returns null, so callers test the result
// before using it.
TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

const TPgmSettings& Live() { return TPgmSettings::LivePgm(); }

void Frame(TBaseWin* w) {
    TUiSettingSteps::Frame(w, TUiText::Of(kTextFlowPacingSetup), TUiStateFlowPacingSetup::kIcon, kTextCancel,
                           kTextOk);
}

// Runs the edit through TUiPgmStore. When the edit or the storing reports false, the beep is the
// only sign the user gets.
void Store(TUiState* s, const std::function<bool(TPgmSettings&)>& edit) {
    if (!TUiPgmStore::Store(edit)) s->Beep();
}

// The unit the interval is shown and entered in: gallons when the stored
// unit is not a volume unit.
u32 EditUnit() {
    const u32 unit = Live().GetPacingUnit();
    return TUiPgmStore::IsVolumeUnit(unit) ? unit : static_cast<u32>(UM_GAL);
}

}  // namespace

TUiStateFlowPacingSetup::TUiStateFlowPacingSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateFlowPacingSetup::~TUiStateFlowPacingSetup() = default;

void TUiStateFlowPacingSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    w->TitleBar()->Title(TUiText::Id(kTextFlowPacingSetup));
    w->TitleBar()->LeftIconID(kIcon);
    // A tag is also the text id of its row's label, so the values cannot be renumbered freely.
    for (unsigned long tag : {kTagSource, kTagInterval, kTagUnit}) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(tag)), tag);
    }
    // The rows must exist first, because DataReacquire finds them by tag and skips those it does
    // not find.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateFlowPacingSetup::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    const TPgmSettings& pgm = Live();
    const u32 src = pgm.GetPacingSrc();
    const u32 unit = pgm.GetPacingUnit();
    if (TSelectButton* b = w->ButtonByTag(kTagSource)) b->ValueText(TUiFlowSources::Text(TUiFlowSources::FromPacing(src)));
    if (TSelectButton* b = w->ButtonByTag(kTagInterval)) {
        b->ValueText(TUiPgmStore::VolumeText(pgm.GetPacingIntvl(), unit, unit == UM_AF ? 5 : 3));
    }
    if (TSelectButton* b = w->ButtonByTag(kTagUnit)) b->ValueText(TUiPgmStore::VolumeUnitText(unit));
    // Source 0 means no pacing, so interval and unit have no use then. Disabling the rows also
    // blocks them in RightSoftkeyButton, which refuses a disabled row.
    w->EnabledByTag(kTagInterval, src != 0 ? 1 : 0);
    w->EnabledByTag(kTagUnit, src != 0 ? 1 : 0);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Invalidate();
}

TUiState* TUiStateFlowPacingSetup::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateFlowPacingSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    if (w == nullptr || !IsSecurityUnlocked() || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    switch (w->SelectedTag()) {
        case kTagSource:
            return new TUiStateInputScreen(new TSelectListWin(0), &SelectFlowSourceDataAcquire,
                                           &SelectFlowSourceDataCommit, nullptr, nullptr);
        case kTagInterval:
            return new TUiStateInputScreen(new TNumericWin(0), &SelectFlowIntervalDataAcquire,
                                           &SelectFlowIntervalDataCommit, nullptr, nullptr);
        case kTagUnit:
            return new TUiStateInputScreen(new TSelectListWin(0), &SelectUnitSelectDataAcquire,
                                           &SelectUnitSelectDataCommit, nullptr, nullptr);
        default:
            return nullptr;
    }
}

void TUiStateFlowPacingSetup::SelectFlowSourceDataAcquire(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    // There is no re-entry test here, unlike in the other two steps: the list is built again on
    // each call, so channels added through the program screen can appear on the way back.
    Frame(w);
    TUiFlowSources::Build(w, Live(), TUiFlowSources::FromPacing(Live().GetPacingSrc()));
}

void TUiStateFlowPacingSetup::SelectFlowSourceDataCommit(TUiState* s) {
    const unsigned long tag = TUiSettingSteps::Chosen(s);
    // The "add channel" row is no source. It opens the datalog program screen on top and returns
    // before anything is stored.
    if (tag == TUiFlowSources::kTagAddChannel) {
        if (!TUiStateMgr::AddState(TUiTargets::Create(TARGET_DATALOG_PROGRAM, 1))) Q_FAIL(kModule);
        return;
    }
    const u8 src = static_cast<u8>(TUiFlowSources::ToPacing(TUiFlowSources::Chosen(Live(), tag)));
    Store(s, [src](TPgmSettings& p) { return p.PutPacingSrc(src); });
}

void TUiStateFlowPacingSetup::SelectFlowIntervalDataAcquire(TUiState* s) {
    // Filling the window again on re-entry would overwrite the number being edited.
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    Frame(w);
    const u32 unit = EditUnit();
    const auto value = static_cast<float>(TUiPgmStore::FromGallons(Live().GetPacingIntvl(), unit));
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextIntervalHeading), value, kIntervalMin, kIntervalMax, 3,
                                  TUiPgmStore::VolumeUnitText(unit), 1);
    // The commit converts back with the unit kept here, so the number is read in the unit it was
    // entered in. With a stored unit that is not a volume unit, this is gallons.
    s->MiscData(unit);
}

void TUiStateFlowPacingSetup::SelectFlowIntervalDataCommit(TUiState* s) {
    const auto gallons = static_cast<f32>(TUiPgmStore::ToGallons(TUiSettingSteps::Entered(s), s->MiscData()));
    // The editor's range keeps 0 and negatives out; never store them.
    if (!(gallons > 0.0f)) {
        s->Beep();
        return;
    }
    Store(s, [gallons](TPgmSettings& p) { return p.PutPacingInterval(gallons); });
}

void TUiStateFlowPacingSetup::SelectUnitSelectDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    Frame(w);
    TUiSettingSteps::VolumeUnitList(w, Live().GetPacingUnit());
}

void TUiStateFlowPacingSetup::SelectUnitSelectDataCommit(TUiState* s) {
    const unsigned long unit = TUiSettingSteps::Chosen(s);
    // A tag that is not a volume unit is dropped without a beep, and it never reaches the
    // narrowing to u8 below.
    if (!TUiPgmStore::IsVolumeUnit(static_cast<u32>(unit))) return;
    Store(s, [unit](TPgmSettings& p) { return p.PutPacingUnit(static_cast<u8>(unit)); });
}
