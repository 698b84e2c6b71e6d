/*
 * Shows the rows of one digital output or relay list and stores them as a set. The kind picks a
 * table entry with the texts, the twin, the row count and the two program accessors, so one code
 * path serves the four lists. DataAcquire builds the rows from the live program, the right key
 * records the window's toggles, and the left key writes the rows to a copy and stores it. Both
 * keys test the security lock again, since it can close while the list is open.
 */
#include "TUiStateDoRelaySetup.h"

#include "SensorScreenLinks.h"
#include "TIoBoard.h"
#include "TIoTwin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
constexpr u32 kColour = 112;
constexpr u32 kIcon = 100;
constexpr u8 kModelRT5401 = 0;

struct ListT {
    u32 title;
    u32 heading;
    u32 label;
    TIoTwin::TwinT twin;
    u32 rows;
    TIoTwin::GetU8T get;
    TIoTwin::PutU8T put;
};

// Indexed by KindT, so the entries must keep the order of the enum: MOD_DO is 2 and finds the
// third entry. Rows cuts the module's counts down for the smaller model.
const ListT kLists[TUiStateDoRelaySetup::KIND_COUNT] = {
    {kTextDigitalOutputs, kTextSelectDigitalOutputTo, kTextDigitalOutput018,
     TIoTwin::TWIN_INTERNAL, 2, &TPgmSettings::GetDOIntChanEn, &TPgmSettings::PutDOIntChanEn},
    {kTextACRelays, kTextSelectACRelayTo, kTextRelayN,
     TIoTwin::TWIN_INTERNAL, 2, &TPgmSettings::GetACRelayIntChanEn, &TPgmSettings::PutACRelayIntChanEn},
    {kTextDigitalOutputs, kTextSelectDigitalOutputTo, kTextDigitalOutput018,
     TIoTwin::TWIN_MODULE, 4, &TPgmSettings::GetDOChanEn, &TPgmSettings::PutDOChanEn},
    {kTextACRelays, kTextSelectACRelayTo, kTextRelayN,
     TIoTwin::TWIN_MODULE, 4, &TPgmSettings::GetACRelayChanEn, &TPgmSettings::PutACRelayChanEn},
};

// A kind out of range falls back to entry 0, the board's digital outputs, so the index stays
// inside the table.
const ListT& Of(TUiStateDoRelaySetup::KindT k) { return kLists[k < TUiStateDoRelaySetup::KIND_COUNT ? k : 0]; }
}  // namespace

TUiStateDoRelaySetup::TUiStateDoRelaySetup(KindT kind) : TUiState(new TSelectListWin(0)), m_kind(kind) {}

TUiStateDoRelaySetup::~TUiStateDoRelaySetup() = default;

u32 TUiStateDoRelaySetup::Rows(KindT kind) {
    const ListT& l = Of(kind);
    if (l.twin != TIoTwin::TWIN_MODULE || TIoTwin::Board(l.twin).GetModelType() != kModelRT5401) return l.rows;
    // An RT5401 has one relay and no digital outputs.
    return kind == MOD_RELAY ? 1 : 0;
}

void TUiStateDoRelaySetup::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const ListT& l = Of(m_kind);
    const bool open = IsSecurityUnlocked();
    w->ClientColor(kColour);
    TSensorText::Title(w, TSensorText::Of(l.title), kIcon);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextSave));
    w->PromptBar()->VisibleRight(open ? 1 : 0);
    w->Heading().Add(new TString(L" "), 65535);
    w->Heading().Add(new TString(TSensorText::Of(l.heading)), 65535);
    w->Heading().Add(new TString(L" "), 65535);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    m_marks.clear();
    for (u32 c = 0; c < Rows(m_kind); ++c) {
        TString label = TSensorText::Of(l.label);
        label.Replace(TString(static_cast<unsigned long>(c + 1), 0UL));
        const char on = (pgm.*l.get)(c) != 0 ? 1 : 0;
        TSelectButton* b = TSelectButton::CheckButtonItem(label);
        b->Checked(on);
        b->Enabled(open ? 1 : 0);
        // The tag keeps the channel counted from 0, which Save hands to the setter; the label
        // shows c + 1.
        w->AddButton(b, c);
        m_marks.push_back(on);
    }
    // The module's digital output list is empty on an RT5401, and then there is no row to select.
    if (w->ListCount() > 0) w->SelectedIx(0);
}

void TUiStateDoRelaySetup::LockRows() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // Rows and marks are added side by side in DataAcquire, so index i means the same channel in
    // both; the second limit keeps it inside m_marks.
    for (int i = 0; i < w->ListCount() && static_cast<size_t>(i) < m_marks.size(); ++i) {
        w->ButtonByIx(i)->Checked(m_marks[static_cast<size_t>(i)]);
        w->ButtonByIx(i)->Enabled(0);
    }
    w->PromptBar()->VisibleRight(0);
    w->Invalidate();
}

TUiState* TUiStateDoRelaySetup::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // The lock may have closed since the list was shown: the window's
    // toggle is taken back.
    if (!IsSecurityUnlocked()) {
        LockRows();
        Beep();
        return nullptr;
    }
    for (int i = 0; i < w->ListCount() && static_cast<size_t>(i) < m_marks.size(); ++i) {
        // LockRows falls back to these marks, so they are taken only after the lock test above.
        m_marks[static_cast<size_t>(i)] = w->ButtonByIx(i)->Checked() ? 1 : 0;
    }
    return nullptr;
}

TUiState* TUiStateDoRelaySetup::LeftSoftkeyButton() {
    // With the lock closed by now Save leaves without storing.
    if (!IsSecurityUnlocked()) return PreviousState();
    auto* w = static_cast<TSelectListWin*>(Window());
    const ListT& l = Of(m_kind);
    auto copy = TPgmCopyHolder::Fresh();
    for (int i = 0; i < w->ListCount(); ++i) {
        (void)(copy.get()->*l.put)(static_cast<u32>(w->Tag(i)), w->ButtonByIx(i)->Checked() ? 1 : 0);
    }
    // A program the store refuses stays as it was; the user is told.
    if (!TPgmCopyHolder::StoreCopy(*copy)) return sensorScreenHostLinkG->SettingFailedNotice(2);
    return PreviousState();
}
