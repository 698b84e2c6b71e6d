/*
 * Edits the input-rejection filter, the holds and the median filter of one port on the menu's copy
 * of the program. Size, holds and median are written to the copy as soon as their editor commits,
 * but the two reject counts stay in static members, because their validity depends on each other
 * and on the size. Opening the menu loads the counts from the copy, a size change reloads them,
 * and the left softkey checks and writes them before the menu may close. Destroying the menu
 * clears them.
 */
#include "TUiStateUlvexApp.h"

#include <cstring>

#include "PgmLimits.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TConfirmationWin.h"
#include "TPgmCopyHolder.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TStringList.h"
#include "TTextChoiceEditor.h"
#include "TUiStateInputScreen.h"
#include "TUiStatePortSettings.h"
#include "TValueEditor.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateUlvexApp'";
constexpr u32 kIcon = 100;
constexpr u8 kRejectMax = 49;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextApplication); }
TString Whole(u32 v) { return TSensorUnits::Number(v, 0); }

TString SizeValue(TSettingsMenu& m, const TSettingsMenu::RowT&) { return Whole(m.Pgm().GetUlvexInRejFilterSz(m.Port())); }
// Shows the pending count, not the stored one, so the row reflects an edit that Back has yet to
// write.
TString UpValue(TSettingsMenu&, const TSettingsMenu::RowT&) { return Whole(TUiStateUlvexApp::RejectUp()); }
TString LowValue(TSettingsMenu&, const TSettingsMenu::RowT&) { return Whole(TUiStateUlvexApp::RejectLow()); }
TString HoldsValue(TSettingsMenu& m, const TSettingsMenu::RowT&) { return Whole(m.Pgm().GetUlvexNumHolds(m.Port())); }
TString MedianValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    const u32 size = m.Pgm().GetUlvexMedianFilterSz(m.Port());
    return size == 0 ? TSensorText::Of(kTextNone) : Whole(size);
}

f32 GetSize(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexInRejFilterSz(port); }
f32 SizeMin(const TPgmSettings&, SensorPortT) { return ULVEX_IN_REJECTION_FLTR_MIN; }
f32 SizeMax(const TPgmSettings&, SensorPortT) { return ULVEX_IN_REJECTION_FLTR_MAX; }
// The editor limits for both counts are fixed and ignore the filter size. The order of the counts
// is checked in PutUp and PutLow, their sum against the size only in LeftSoftkeyButton.
f32 RejectMin(const TPgmSettings&, SensorPortT) { return 0.0f; }
f32 RejectMax(const TPgmSettings&, SensorPortT) { return kRejectMax; }
f32 GetHolds(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexNumHolds(port); }
bool PutHolds(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexNumHolds(port, static_cast<u8>(v)); }
f32 HoldsMin(const TPgmSettings&, SensorPortT) { return ULVEX_NOH_MIN; }
f32 HoldsMax(const TPgmSettings&, SensorPortT) { return ULVEX_NOH_MAX; }

// A size the list does not hold opens at "None"; a text off the list
// stores 0.
const TTextChoiceEditor::DefT kMedian = {
    kTextMedian,
    299,
    TUiStatePortSettings::kMedianFilterTexts,
    TTextChoiceEditor::kNoFooter,
    [](const TPgmSettings& p, SensorPortT port) {
        return TUiStatePortSettings::GetFilterIndex(p.GetUlvexMedianFilterSz(port));
    },
    [](TPgmSettings& p, SensorPortT port, u32 text) {
        return p.PutUlvexMedianFilterSz(port, static_cast<u8>(TUiStatePortSettings::GetMedianFilterIndex(text)));
    },
    112,
    14,
    13};

}  // namespace

TUiStateUlvexApp* TUiStateUlvexApp::m_open = nullptr;
// The pending counts are static because the editor and row callbacks are plain functions without a
// menu object. They mean something only while a menu is open.
u8 TUiStateUlvexApp::m_rejectUp = 0;
u8 TUiStateUlvexApp::m_rejectLow = 0;

// By the row's word.
const TValueEditor::DefT TUiStateUlvexApp::m_editors[] = {
    {kTextSize, 300, PARAM_TYPE_COUNT, 0, &GetSize, &PutSize, &SizeMin, &SizeMax},
    {kTextUp, 301, PARAM_TYPE_COUNT, 0, &GetUp, &PutUp, &RejectMin, &RejectMax},
    {kTextLow, 302, PARAM_TYPE_COUNT, 0, &GetLow, &PutLow, &RejectMin, &RejectMax},
    {kTextHolds, 303, PARAM_TYPE_COUNT, 0, &GetHolds, &PutHolds, &HoldsMin, &HoldsMax},
};

const TSettingsMenu::RowT TUiStateUlvexApp::m_rows[] = {
    {kTextSize, ITEM_LIST, nullptr, &SizeValue, nullptr, nullptr, &OpenEditor, 0},
    {kTextUp, ITEM_LIST, nullptr, &UpValue, nullptr, nullptr, &OpenEditor, 1},
    {kTextLow, ITEM_LIST, nullptr, &LowValue, nullptr, nullptr, &OpenEditor, 2},
    {kTextHolds, ITEM_LIST, nullptr, &HoldsValue, nullptr, nullptr, &OpenEditor, 3},
    {kTextMedian, ITEM_LIST, nullptr, &MedianValue, nullptr, nullptr, &OpenMedian, 0},
};

const TSettingsMenu::MenuT TUiStateUlvexApp::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                       false, true, 0, nullptr};

TUiStateUlvexApp::TUiStateUlvexApp(SensorPortT port) : TSettingsMenu(m_menu, port) {
    if (m_open != nullptr) Q_FAIL(kModule);
    m_open = this;
    // Without this load the rows would show 0 for both counts, and Back would write those zeros
    // over the stored ones.
    ReloadRejects(*Holder()->Pgm(), port);
}

TUiStateUlvexApp::~TUiStateUlvexApp() {
    if (m_open == this) m_open = nullptr;
    m_rejectUp = 0;
    m_rejectLow = 0;
}

TPgmSettings* TUiStateUlvexApp::MyPgm() { return m_open != nullptr ? m_open->Holder()->Pgm() : nullptr; }

void TUiStateUlvexApp::ReloadRejects(const TPgmSettings& p, SensorPortT port) {
    m_rejectUp = p.GetUlvexInRejFilterUp(port);
    m_rejectLow = p.GetUlvexInRejFilterLow(port);
}

// The putter zeroes the stored counts when the new size does not exceed
// them, and so discards the pending ones too.
bool TUiStateUlvexApp::PutSize(TPgmSettings& p, SensorPortT port, f32 v) {
    // A refused size leaves the pending counts alone. An accepted one replaces them with the
    // stored counts: with 2 stored and 4 pending, the row returns to 2 even if the putter kept the
    // stored value. Counts therefore have to be entered after the size.
    if (!p.PutUlvexInRejFilterSz(port, static_cast<u8>(v))) return false;
    ReloadRejects(p, port);
    return true;
}

// Out-of-order counts are dropped without a word; the old one stays.
bool TUiStateUlvexApp::PutUp(TPgmSettings&, SensorPortT, f32 v) {
    // Equal counts are accepted: with a low count of 3, entering 3 is taken and entering 2 is
    // ignored. Returning true keeps the editor from treating the ignored entry as a failed write.
    if (static_cast<u8>(v) >= m_rejectLow) m_rejectUp = static_cast<u8>(v);
    return true;
}

bool TUiStateUlvexApp::PutLow(TPgmSettings&, SensorPortT, f32 v) {
    // The mirror of PutUp, which makes the order of entry matter. Going from 2 and 2 to 5 and 5
    // needs the upper count first, since a low count of 5 is dropped while the upper one is still
    // 2.
    if (static_cast<u8>(v) <= m_rejectUp) m_rejectLow = static_cast<u8>(v);
    return true;
}

f32 TUiStateUlvexApp::GetUp(const TPgmSettings&, SensorPortT) { return m_rejectUp; }
f32 TUiStateUlvexApp::GetLow(const TPgmSettings&, SensorPortT) { return m_rejectLow; }

TUiState* TUiStateUlvexApp::OpenEditor(TSettingsMenu& m, const RowT& r) {
    if (r.arg >= sizeof(m_editors) / sizeof(m_editors[0])) {
        Q_FAIL(kModule);
        return nullptr;
    }
    return new TValueEditor(m_editors[r.arg], m.Port(), m.Holder());
}

TUiState* TUiStateUlvexApp::OpenMedian(TSettingsMenu& m, const RowT&) {
    return new TTextChoiceEditor(kMedian, m.Port(), m.Holder());
}

void TUiStateUlvexApp::NoticeAcquire(TUiState* s) {
    // The window keeps its contents when the screen is entered again, so they are built only the
    // first time.
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    TSensorText::Title(w, TSensorText::Of(kTextApplication), kIcon);
    TStringList lines;
    TSensorText::Lines(kTextNotice, lines);
    w->ConfirmationMsg(lines);
    w->PromptBar()->VisibleLeft(0);
}

// Back first has to settle the pending counts. Depending on them it shows the notice, reports a
// failed setting, or writes both counts and lets the base class close the menu.
TUiState* TUiStateUlvexApp::LeftSoftkeyButton() {
    TPgmSettings* p = Holder()->Pgm();
    const SensorPortT port = Port();
    // The filter must keep at least one reading after both rejections. Size 10 with counts 6 and 4
    // brings up the notice, while 6 and 3 pass.
    if (p->GetUlvexInRejFilterSz(port) <= static_cast<u32>(m_rejectUp) + m_rejectLow) {
        return new TUiStateInputScreen(new TConfirmationWin(), &NoticeAcquire, nullptr, nullptr, nullptr);
    }
    // The decreasing count goes first, so the rule size - high - low >= 1
    // holds at each write. Tried on a scratch copy first: a pair a PC wrote
    // may still be refused, and the menu's copy then stays as it was.
    TPgmSettings scratch(0);
    // Copies the whole program image, so the trial runs against the same size and stored counts as
    // the real write.
    std::memcpy(scratch.PgmPtr(), p->PgmPtr(), TPgmSettings::PGM_SIZE);
    auto write = [port](TPgmSettings& pgm) {
        // Take size 8, stored counts 6 and 1, and new counts 3 and 4. Writing the low count first
        // would give 6 + 4 = 10, over the size, but writing the upper one first gives 3 + 1 and
        // then 3 + 4 = 7. When the upper count rises or stays, the low one goes first for the same
        // reason.
        if (m_rejectUp < pgm.GetUlvexInRejFilterUp(port)) {
            return pgm.PutUlvexInRejFilterUp(port, m_rejectUp) && pgm.PutUlvexInRejFilterLow(port, m_rejectLow);
        }
        return pgm.PutUlvexInRejFilterLow(port, m_rejectLow) && pgm.PutUlvexInRejFilterUp(port, m_rejectUp);
    };
    // If either write is refused, the user gets the failure notice and the menu's copy has not
    // been touched. After a successful trial the same writes are repeated on the real copy, which
    // starts from identical bytes.
    if (!write(scratch)) return sensorScreenHostLinkG->SettingFailedNotice(1);
    (void)write(*p);
    return TSettingsMenu::LeftSoftkeyButton();
}
