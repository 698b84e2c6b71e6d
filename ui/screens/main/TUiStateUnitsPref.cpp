/*
 * Edits the unit system and the unit of each listed parameter in the live program. Every screen
 * reads its current values through TPgmFile, and each commit hands a small edit function to Store,
 * which adds a notice if the change is refused. Picking a unit takes two screens: the parameter
 * list passes the row's index in m_paramList through MiscData, and the unit list uses it to find
 * the supported units and to store the choice. Those units depend on the system, so a change of
 * system affects both lists.
 */
#include "TUiStateUnitsPref.h"

#include <vector>

#include "QAssert.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiPgmStore.h"
#include "TUiStateProgramming.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiText.h"
#include "TUnit.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateUnitsPref'";
constexpr u32 kIcon = 134;
// Fewer rows fit without scrolling.
constexpr int kScrollRows = 12;

TSelectListWin* List(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }

UnitSysT LiveSystem() {
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    // US is the fallback both when there is no program and when the stored system is anything but
    // metric.
    return pgm != nullptr && pgm->GetUnitSystem() == UNIT_SYS_METRIC ? UNIT_SYS_METRIC : UNIT_SYS_US;
}

UmT LiveUnit(ParamTypeT param) {
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    return pgm != nullptr ? pgm->GetUnitPref(param) : static_cast<UmT>(0);
}

// The checked row of a radio list, else the selected one.
void Mark(TSelectListWin* w, unsigned long tag) {
    const int ix = w->ButtonIxByTag(tag);
    // If the tag has no row, for example because the stored unit is not among those offered, the
    // first row is checked instead.
    w->Checked(ix >= 0 ? ix : 0, 1);
}

// A refused store is the user's notice: the program's check follows
// calibration from outside it (the I/O module's). The notice comes over the
// list whose OK stored; its OK goes back past the list.
void Store(const std::function<bool(TPgmSettings&)>& edit) {
    if (TUiPgmStore::Store(edit)) return;
    (void)TUiStateMgr::AddState(TUiStateProgramming::SettingFailedNotice(2, kTextTitle, kIcon));
}

}  // namespace

// A row's tag in the parameter list is its index here, and the unit screen gets the same index, so
// the order sets the display order and can change freely. Each label must stay beside its
// parameter.
const TUiStateUnitsPref::ParamT TUiStateUnitsPref::m_paramList[kParamCount] = {
    {PARAM_LEVEL, 167},           {PARAM_VELOCITY, 168},        {PARAM_FLOW, 169},
    {PARAM_TEMPERATURE, 170},     {PARAM_SURFACE_VELOCITY, 171}, {PARAM_DISTANCE, 172},
    {PARAM_MIN_DISTANCE, 173},    {PARAM_MAX_DISTANCE, 174},    {PARAM_SURCHARGE_LEVEL, 176},
    {PARAM_RAIN, 166},            {PARAM_RAW_LEVEL, 181},       {PARAM_SURCHARGE_VELOCITY, 185},
};

TUiStateUnitsPref::TUiStateUnitsPref() : TUiState(new TSelectListWin(0)) {}

TUiStateUnitsPref::~TUiStateUnitsPref() = default;

void TUiStateUnitsPref::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiSettingSteps::MenuFrame(w, kTextUnitPreferences, kIcon);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagUnitSystem)), kTagUnitSystem);
    TString select = TUiText::Of(kTagSelectUnits);
    select.Append(TString::DOTS);
    w->AddButton(TSelectButton::ListMenuItem(select), kTagSelectUnits);
    // Fills in the unit system's value, so its row has to be there already.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateUnitsPref::DataReacquire() {
    TSelectListWin* w = List(this);
    // Only the value text changes on return from an editor; the rows and the cursor are kept.
    if (TSelectButton* b = w->ButtonByTag(kTagUnitSystem)) {
        b->ValueText(TUiText::Of(LiveSystem() == UNIT_SYS_METRIC ? kTextMetric : kTextUs));
    }
    w->Invalidate();
}

TUiState* TUiStateUnitsPref::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateUnitsPref::RightSoftkeyButton() {
    switch (List(this)->SelectedTag()) {
        case kTagUnitSystem:
            return new TUiStateInputScreen(new TSelectListWin(0), &UnitSystemSelectorScreenDataAcquire,
                                           &UnitSystemSelectorScreenDataCommit, nullptr, nullptr);
        case kTagSelectUnits:
            return new TUiStateInputScreen(new TSelectListWin(0), &ParamSelectorScreenDataAcquire,
                                           &ParamSelectorScreenDataCommit, nullptr, nullptr);
        default:
            Q_FAIL(kModule);
            return nullptr;
    }
}

void TUiStateUnitsPref::UnitSystemSelectorScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    TUiSettingSteps::Frame(w, TUiText::Of(kTagUnitSystem), kIcon, kTextBack,
                           kTextSelect);
    // The enum values serve as row tags, which lets Mark find the current system and the commit
    // cast the chosen tag straight back.
    w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextUs)), UNIT_SYS_US);
    w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextMetric)), UNIT_SYS_METRIC);
    Mark(w, LiveSystem());
}

void TUiStateUnitsPref::UnitSystemSelectorScreenDataCommit(TUiState* s) {
    const auto system = static_cast<UnitSysT>(TUiSettingSteps::Chosen(s));
    Store([system](TPgmSettings& p) {
        // A new system starts from its own default units; the same one keeps
        // the chosen units.
        if (p.GetUnitSystem() == system) return true;
        // A refused system returns false before any unit is touched; the defaults are restored
        // only after the new system has been accepted.
        if (!p.PutUnitSystem(system)) return false;
        p.RestoreUnits(system);
        return true;
    });
}

void TUiStateUnitsPref::ParamSelectorScreenDataAcquire(TUiState* s) {
    TSelectListWin* w = List(s);
    TUiSettingSteps::MenuFrame(w, kTagSelectUnits, kIcon);
    // Rebuilt on every entry and return, the cursor kept on its parameter.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : 0;
    // The old rows must go because their unit texts may be out of date after a unit was stored.
    // The selected tag was read above, while there was still a row to read it from.
    w->ClearList();
    for (unsigned long i = 0; i < kParamCount; ++i) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(m_paramList[i].label),
                                                 TUiText::Of(TUnit::GetUnitTextID(LiveUnit(m_paramList[i].param)))),
                     i);
    }
    // On the first entry the remembered tag is 0, which is also the first parameter's index, so
    // the cursor starts at the top.
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 ? ix : 0);
    w->Invalidate();
}

void TUiStateUnitsPref::ParamSelectorScreenDataCommit(TUiState* s) {
    const unsigned long ix = List(s)->SelectedTag();
    // The tag is about to be used as an array index by the next screen, so a value outside the
    // table stops here.
    if (ix >= kParamCount) {
        Q_FAIL(kModule);
        return;
    }
    auto* units = new TUiStateInputScreen(new TSelectListWin(0), &UnitSelectorScreenDataAcquire,
                                          &UnitSelectorScreenDataCommit, nullptr, nullptr);
    // Must be set before the screen is added, because its acquire callback uses the index to
    // choose title and units.
    units->MiscData(static_cast<u32>(ix));
    if (!TUiStateMgr::AddState(units)) Q_FAIL(kModule);
}

void TUiStateUnitsPref::UnitSelectorScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    const u32 ix = s->MiscData();
    if (ix >= kParamCount) {
        Q_FAIL(kModule);
        return;
    }
    TSelectListWin* w = List(s);
    TString title = TUiText::Of(kTagSelectUnits);
    title.Append(TString(L": "));
    title.Append(TUiText::Of(m_paramList[ix].label));
    TUiSettingSteps::Frame(w, title, kIcon, kTextBack, kTextSelect);
    std::vector<UmT> units;
    // Only units of the live system are offered, so a metric program lists the metric units of
    // this parameter.
    TDataDef::GetParamSupportedUnits(m_paramList[ix].param, LiveSystem(), units);
    for (UmT u : units) w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(TUnit::GetUnitTextID(u))), u);
    // With 11 units scrolling is switched off; with 12 it is left as it was.
    if (w->ListCount() < kScrollRows) w->DisableScroll(1);
    Mark(w, LiveUnit(m_paramList[ix].param));
}

void TUiStateUnitsPref::UnitSelectorScreenDataCommit(TUiState* s) {
    const u32 ix = s->MiscData();
    // An empty list has no chosen row to read, which is the case if acquire stopped at a bad index
    // or the parameter has no units in this system.
    if (ix >= kParamCount || List(s)->ListCount() == 0) {
        Q_FAIL(kModule);
        return;
    }
    const ParamTypeT param = m_paramList[ix].param;
    const auto unit = static_cast<UmT>(TUiSettingSteps::Chosen(s));
    // Parameter and unit are captured by value, so the edit does not depend on this screen. A
    // false result from PutUnitPref counts as a refusal and brings up the notice.
    Store([param, unit](TPgmSettings& p) { return p.PutUnitPref(param, unit); });
}
