/*
 * Lists a board's analog channels and opens a settings menu for the selected one, with the
 * differences between inputs and outputs read from a table of texts and callbacks. The list itself
 * is a state of this class, but the settings menu is a generic step that runs the static
 * SettingsAcquire and SettingsCommit. Board and channel therefore travel in the step's packed
 * word, from the list to the menu and on to the restore prompt. The selected menu row decides
 * which screen SettingsCommit queues.
 */
#include "TUiStateIoChannels.h"

#include "QAssert.h"
#include "TAoEdit.h"
#include "TConfirmationWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
}  // namespace

// The table is held by reference and must outlive the screen.
TUiStateIoChannels::TUiStateIoChannels(TIoTwin::TwinT twin, const DefT& def)
    : TUiState(new TSelectListWin(0)), m_twin(twin), m_def(def) {}

TUiStateIoChannels::~TUiStateIoChannels() = default;

void TUiStateIoChannels::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, m_def.listTitle(m_twin), kIcon);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Heading().Add(new TString(L" "), 65535);
    w->Heading().Add(new TString(TSensorText::Of(m_def.selectText)), 65535);
    w->Heading().Add(new TString(L" "), 65535);
    // The tag is the channel from 0 and the label counts from 1: the second row has tag 1 and
    // shows 2.
    for (u32 c = 0; c < m_def.count(m_twin); ++c) {
        TString label = TSensorText::Of(m_def.rowText);
        label.Replace(TString(static_cast<unsigned long>(c + 1), 0UL));
        label.Append(TString(L":"));
        w->AddButton(TSelectButton::RadioButtonItem(label), c);
    }
    // The rows must exist by now, because DataReacquire only writes the enable state into rows it
    // finds.
    DataReacquire();
    if (w->ListCount() > 0) {
        w->SelectedIx(0);
        w->Checked(0, 1);
    }
}

void TUiStateIoChannels::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    for (int i = 0; i < w->ListCount(); ++i) {
        // The channel comes from the row's tag, and isOn is asked afresh, so a channel switched on
        // or off in its settings shows its new state.
        const bool on = m_def.isOn(m_twin, static_cast<u32>(w->Tag(i)));
        w->ButtonByIx(i)->ValueText(TSensorText::Of(on ? kTextEnabled : kTextDisabled));
    }
}

TUiState* TUiStateIoChannels::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateIoChannels::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // The lock may have closed since the list was shown.
    if (!IsSecurityUnlocked() || w->ListCount() == 0) {
        Beep();
        return nullptr;
    }
    auto* s = new TUiStateInputScreen(new TSelectListWin(0), m_def.settingsAcquire, m_def.settingsCommit, nullptr,
                                      nullptr);
    s->HomeLevel(2);
    // The step has no channel member, so both callbacks unpack board and channel from this word.
    s->MiscData(TIoTwin::Pack(m_twin, static_cast<u32>(w->SelectedTag())));
    return s;
}

void TUiStateIoChannels::SettingsAcquire(TUiState* s, const DefT& def) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    // The channel is checked before chanTitle or calibratable is called with it.
    if (w == nullptr || chan >= def.limit(twin)) {
        Q_FAIL(def.module);
        return;
    }
    // Coming back to the menu must not add the rows a second time, so title and rows are made on
    // the first entry only.
    if (!s->Reentering()) {
        TSensorText::Title(w, def.chanTitle(chan), kIcon);
        TAoEdit::SettingsRows(w);
    }
    // Outside the first-entry test on purpose: a setup done below this menu can change whether the
    // channel may be calibrated.
    w->EnabledByTag(TAoEdit::kRowCalibration, def.calibratable(twin, chan) ? 1 : 0);
}

void TUiStateIoChannels::SettingsCommit(TUiState* s, const DefT& def) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    TUiState* next = nullptr;
    switch (w->SelectedTag()) {
        case TAoEdit::kRowSetup: next = def.setup(twin, chan); break;
        case TAoEdit::kRowCalibration: next = def.calibration(twin, chan); break;
        case TAoEdit::kRowBasic: next = def.basic(twin, chan); break;
        case TAoEdit::kRowRestore: {
            auto* p = new TUiStateInputScreen(new TConfirmationWin(), &TAoEdit::RestoreAcquire, def.restoreCommit,
                                              nullptr, nullptr);
            // The restore prompt gets the same packed word, which tells restoreCommit the board
            // and channel to reset.
            p->MiscData(s->MiscData());
            TSensorText::Title(p->Window(), TAoEdit::TitleBelow(s), kIcon);
            next = p;
            break;
        }
        // An unknown tag returns here, so AddState is not called with the null next.
        default: Q_FAIL(def.module); return;
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(def.module);
}
