/*
 * Lists the six settings of the mechanical totalizer with their current values and opens an editor
 * screen for the row chosen with the right softkey. Each editor is a generic input screen driven
 * by a pair of static functions: the acquire step fills its window from the live program, and the
 * commit step reads the entry back and hands a small edit to Store. The list holds no copy of the
 * settings; DataReacquire reads them from the live program again. Volume per pulse is held in
 * gallons and converted to the chosen unit only for display and entry.
 */
#include "TUiStateMechTotSetup.h"

#include <cmath>
#include <cstdio>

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

const char* const kModule = "'TUiStateMechTotSetup'";
constexpr f64 kScientificAbove = 1e7;

// The unchecked cast holds only for screens built on a TSelectListWin: the main list and the
// ListStep editors. The number editors have a TNumericWin and must cast for themselves.
TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

const TPgmSettings& Live() { return TPgmSettings::LivePgm(); }

TString Msec(unsigned long ms) {
    TString s(ms, 0UL);
    s.Append(TString(L" "));
    s.Append(TUiText::Of(kTextMsec));
    return s;
}

// Sets the same title for every editor, so a number editor must put its own title in after this
// call, or it would be overwritten.
void Frame(TBaseWin* w) {
    TUiSettingSteps::Frame(w, TUiText::Of(TUiStateMechTotSetup::kTagEnable), TUiStateMechTotSetup::kIcon,
                           kTextBack, kTextOk);
}

// There is no cancel handler: an editor changes nothing before its commit, so leaving it needs no
// undo.
TUiState* ListStep(UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
}

TUiState* NumberStep(UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(new TNumericWin(0), acquire, commit, nullptr, nullptr);
}

// A store that returns false is reported by a beep alone. The edits capture their value by copy
// and so do not depend on the editor's window.
void Store(TUiState* s, const std::function<bool(TPgmSettings&)>& edit) {
    if (!TUiPgmStore::Store(edit)) s->Beep();
}

// The lower bound of the volume per pulse in a unit.
float VolumeMin(u32 unit) { return unit == UM_GAL || unit == UM_LTR || !TUiPgmStore::IsVolumeUnit(unit) ? 1.0f : 0.001f; }

}  // namespace

TUiStateMechTotSetup::TUiStateMechTotSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateMechTotSetup::~TUiStateMechTotSetup() = default;

// A unit that is not a volume gives dashes. Magnitudes up to and including 10000000 are written as
// plain decimals; above that the text turns scientific to stay short, so 12345678 becomes
// 1.23457e+07.
TString TUiStateMechTotSetup::VolumeText(f32 gallons, u32 unit) {
    if (!TUiPgmStore::IsVolumeUnit(unit)) return TString::DASHS;
    const f64 v = TUiPgmStore::FromGallons(gallons, unit);
    if (std::fabs(v) <= kScientificAbove) return TString(v, unit == UM_AF ? 4UL : 3UL);
    char text[32];
    std::snprintf(text, sizeof text, "%.5e", v);
    return TString(text);
}

void TUiStateMechTotSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    w->TitleBar()->Title(TUiText::Id(kTagEnable));
    w->TitleBar()->LeftIconID(kIcon);
    // The order here must match the values array in DataReacquire, which pairs values with rows by
    // position, not by tag.
    for (unsigned long tag : {kTagEnable, kTagUnit, kTagSource, kTagVolume, kTagWidth, kTagDelay}) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(tag)), tag);
    }
    // Runs after the buttons are added because it fills only rows that are already in the list.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateMechTotSetup::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    const TPgmSettings& pgm = Live();
    const u8 on = pgm.GetMechTotEnableFlag();
    const u32 unit = pgm.GetMechTotUnit();
    const TString values[] = {TUiSettingSteps::OnOffText(on),
                              TUiPgmStore::VolumeUnitText(unit),
                              TUiFlowSources::Text(pgm.GetMechTotFlowSrc()),
                              VolumeText(pgm.GetMechTotVolumePerPulse(), unit),
                              Msec(pgm.GetMechTotPlseWidth()),
                              Msec(pgm.GetMechTotDelayBtwnPlse())};
    for (int i = 0; i < w->ListCount() && i < 6; ++i) {
        w->ButtonByIx(i)->ValueText(values[i]);
        // Row 0, the on/off row, is left out so that a totalizer that is off can still be switched
        // on; the other rows follow its state.
        if (i > 0) w->Enabled(i, on != 0 ? 1 : 0);
    }
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Invalidate();
}

TUiState* TUiStateMechTotSetup::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateMechTotSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    // Hiding the prompt does not stop the key from arriving here, so the lock is tested again,
    // along with the row's enabled state.
    if (w == nullptr || !IsSecurityUnlocked() || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    switch (w->SelectedTag()) {
        case kTagEnable:
            return ListStep(&EnableDataAcquire, &EnableDataCommit);
        case kTagUnit:
            return ListStep(&UnitDataAcquire, &UnitDataCommit);
        case kTagSource:
            return ListStep(&SourceDataAcquire, &SourceDataCommit);
        case kTagVolume:
            return NumberStep(&VolumeDataAcquire, &VolumeDataCommit);
        case kTagWidth:
            return NumberStep(&WidthDataAcquire, &WidthDataCommit);
        case kTagDelay:
            return NumberStep(&DelayDataAcquire, &DelayDataCommit);
        default:
            return nullptr;
    }
}

void TUiStateMechTotSetup::EnableDataAcquire(TUiState* s) {
    // On re-entry the window is left as it is; filling it again would replace the user's
    // unfinished choice with the stored one.
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    Frame(w);
    TUiSettingSteps::EnableDisableList(w, false, Live().GetMechTotEnableFlag());
}

void TUiStateMechTotSetup::EnableDataCommit(TUiState* s) {
    // The qualified tag is the "enable" choice of the on/off list; the unqualified kTagEnable
    // would be this class's row tag, 1002. Any other choice counts as off.
    const u8 on = TUiSettingSteps::Chosen(s) == TUiSettingSteps::kTagEnable ? 1 : 0;
    Store(s, [on](TPgmSettings& p) { return p.PutMechTotEnableFlag(on); });
}

void TUiStateMechTotSetup::UnitDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    Frame(w);
    TUiSettingSteps::VolumeUnitList(w, Live().GetMechTotUnit());
}

void TUiStateMechTotSetup::UnitDataCommit(TUiState* s) {
    const unsigned long unit = TUiSettingSteps::Chosen(s);
    // A choice that is not a volume unit is dropped without a beep. Only the unit is stored, as
    // the volume per pulse stays in gallons.
    if (!TUiPgmStore::IsVolumeUnit(static_cast<u32>(unit))) return;
    Store(s, [unit](TPgmSettings& p) { return p.PutMechTotUnit(static_cast<u8>(unit)); });
}

void TUiStateMechTotSetup::SourceDataAcquire(TUiState* s) {
    // Rebuilt on every display: channels added meanwhile are seen.
    TSelectListWin* w = List(s);
    Frame(w);
    TUiFlowSources::Build(w, Live(), Live().GetMechTotFlowSrc());
}

void TUiStateMechTotSetup::SourceDataCommit(TUiState* s) {
    const unsigned long tag = TUiSettingSteps::Chosen(s);
    if (tag == TUiFlowSources::kTagAddChannel) {
        // The data-logging screen opens over this list, which is rebuilt
        // when it closes.
        if (!TUiStateMgr::AddState(TUiTargets::Create(TARGET_DATALOG_PROGRAM, 1))) Q_FAIL(kModule);
        return;
    }
    // The tag identifies a list row, so it is translated against the live program into the source
    // value before it is stored.
    const u8 src = static_cast<u8>(TUiFlowSources::Chosen(Live(), tag));
    Store(s, [src](TPgmSettings& p) { return p.PutMechTotFlowSrc(src); });
}

void TUiStateMechTotSetup::VolumeDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    Frame(w);
    w->TitleBar()->Title(TUiText::Id(kTagVolume));
    const u32 unit = Live().GetMechTotUnit();
    // With no valid volume unit in the program the editor falls back to gallons, although the list
    // row shows dashes.
    const u32 shown = TUiPgmStore::IsVolumeUnit(unit) ? unit : static_cast<u32>(UM_GAL);
    const auto value = static_cast<float>(TUiPgmStore::FromGallons(Live().GetMechTotVolumePerPulse(), shown));
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextVolumeHeading), value, VolumeMin(shown), kVolumeMax, 3,
                                  TUiPgmStore::VolumeUnitText(shown), 3);
    // Keeps the unit the number was shown in, so the commit converts with that same unit,
    // including the gallon fallback, rather than reading the program's unit again.
    s->MiscData(shown);
}

void TUiStateMechTotSetup::VolumeDataCommit(TUiState* s) {
    const auto gallons = static_cast<f32>(TUiPgmStore::ToGallons(TUiSettingSteps::Entered(s), s->MiscData()));
    Store(s, [gallons](TPgmSettings& p) { return p.PutMechTotVolumePerPulse(gallons); });
}

void TUiStateMechTotSetup::WidthDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    Frame(w);
    w->TitleBar()->Title(TUiText::Id(kTagWidth));
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextWidthHeading), Live().GetMechTotPlseWidth(),
                                  MECH_TOT_PLSE_WIDTH_MIN, MECH_TOT_PLSE_WIDTH_MAX, 0, TUiText::Of(kTextMsec), 1);
}

void TUiStateMechTotSetup::WidthDataCommit(TUiState* s) {
    // Rounds to the nearest millisecond, as a bare cast would cut 249.9 to 249 instead of giving
    // 250. The editor's upper bound of 1000 fits a u16 easily.
    const auto ms = static_cast<u16>(std::lround(TUiSettingSteps::Entered(s)));
    Store(s, [ms](TPgmSettings& p) { return p.PutMechTotPlseWidth(ms); });
}

void TUiStateMechTotSetup::DelayDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    Frame(w);
    w->TitleBar()->Title(TUiText::Id(kTagDelay));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextDelayHeading), Live().GetMechTotDelayBtwnPlse(),
                                  MECH_TOT_PLSE_DELAY_MIN, MECH_TOT_PLSE_DELAY_MAX, 0, TUiText::Of(kTextMsec), 1);
}

void TUiStateMechTotSetup::DelayDataCommit(TUiState* s) {
    const auto ms = static_cast<u16>(std::lround(TUiSettingSteps::Entered(s)));
    Store(s, [ms](TPgmSettings& p) { return p.PutMechTotDelayBtwnPlse(ms); });
}
