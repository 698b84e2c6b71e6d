/*
 * Edits the digital inputs of one board on a private copy of the program, which is stored once,
 * when the screen is destroyed. The list shows a row for each input and one for the board's
 * threshold reference; an input opens a page with its enable and trigger rows, and these open
 * radio lists. The editors' static handlers reach the copy and the chosen input through m_current
 * and m_input, so the screen must stay alive below them. The table kDi hides the difference
 * between the two boards.
 */
#include "TUiStateDISetup.h"

#include "TIoBoard.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TPgmCopyHolder.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
// Indexed by twin, like kDi, so that a failure names the right board's screen.
const char* const kModules[TIoTwin::TWIN_COUNT] = {"'TUiStateIntDISetup'", "'TUiStateExtDISetup'"};
constexpr u32 kTitle = 531;
constexpr u32 kTitleInput = 532;
constexpr u32 kIcon = 100;
// These numbers are both text ids and row tags. Input rows use their index, 0 to 3 at most, as
// tag, so the two kinds cannot collide in one list.
constexpr u32 kRowThreshold = 926;
constexpr u32 kRowTrigger = 612;

// What differs between the boards, as member pointers, so the handlers need no branch by board.
// The reference functions take no channel because the threshold is shared by all inputs of a
// board.
struct DiT {
    u32 inputs;
    TIoTwin::GetU8T getEn;
    TIoTwin::PutU8T putEn;
    TIoTwin::GetU8T getTrig;
    TIoTwin::PutU8T putTrig;
    u8 (TPgmSettings::*getRef)() const;
    bool (TPgmSettings::*putRef)(u8);
    void (TPgmSettings::*restore)(u32);
};
// The rows are picked by twin and must stand in the order of TwinT.
const DiT kDi[TIoTwin::TWIN_COUNT] = {
    {2, &TPgmSettings::GetDIIntChanEn, &TPgmSettings::PutDIIntChanEn, &TPgmSettings::GetDIIntChanTrigType,
     &TPgmSettings::PutDIIntChanTrigType, &TPgmSettings::GetDIIntChanVolRef, &TPgmSettings::PutDIIntChanVolThreshold,
     &TPgmSettings::RestoreIntDI},
    // The module's four inputs whatever its model.
    {4, &TPgmSettings::GetDIChanEn, &TPgmSettings::PutDIChanEn, &TPgmSettings::GetDIChanTrigType,
     &TPgmSettings::PutDIChanTrigType, &TPgmSettings::GetDIChanVolRef, &TPgmSettings::PutDIChanVolThreshold,
     &TPgmSettings::RestoreDI},
};
const TAoEdit::ItemT kEnableItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};
// The tag is the stored trigger type: 1 is high to low, 0 low to high.
const TAoEdit::ItemT kTriggerItems[] = {{kTextLowHigh, 0}, {kTextHighLow, 1}};
const TAoEdit::ItemT kThresholdItems[] = {{kTextInternal, 0}, {kTextExternal, 1}};

// Replaces the text's placeholder with n. Callers pass the index plus one, so input 0 is shown as
// 1.
TString Numbered(u32 text, u32 n, bool colon) {
    TString s = TSensorText::Of(text);
    s.Replace(TString(static_cast<unsigned long>(n), 0UL));
    if (colon) s.Append(TString(L":"));
    return s;
}

TString Colon(u32 text) {
    TString s = TSensorText::Of(text);
    s.Append(TString(L":"));
    return s;
}

// An editor on the generic step: the title of the screen below, the list's
// own prompts.
TUiState* Editor(UiStateFuncT acquire, UiStateFuncT commit, const TString& title) {
    // No cancel handler is given: leaving an editor without a commit has nothing to undo, since
    // the copy changes in the commit alone.
    auto* s = new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
    TSensorText::Title(s->Window(), title, kIcon);
    TAoEdit::Prompts(s->Window(), kTextBack, kTextSelect);
    return s;
}
}  // namespace

// The screen whose copy is being edited, null when there is none.
TUiStateDISetup* TUiStateDISetup::m_current = nullptr;

// An unknown twin becomes the internal board, which keeps later kDi lookups in range. m_input
// starts one past the last input, a value InputAcquire rejects until a row is chosen. It is
// computed from m_twin, so m_twin must be declared before it.
TUiStateDISetup::TUiStateDISetup(TIoTwin::TwinT twin)
    : TUiState(new TSelectListWin(0)),
      m_twin(twin < TIoTwin::TWIN_COUNT ? twin : TIoTwin::TWIN_INTERNAL),
      m_input(kDi[m_twin].inputs),
      m_copy(new TPgmCopyHolder()) {
    m_current = this;
}

TUiStateDISetup::~TUiStateDISetup() {
    // Every edit made on the screen is stored together when it is left.
    if (!m_copy->Store()) (void)TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(1));
    // After the store, so the board object sees the new settings; done after a refusal too.
    TIoTwin::Board(m_twin).Refresh();
    if (m_current == this) m_current = nullptr;
}

// The pointer is valid just while the screen lives, since the copy goes with it.
TPgmSettings* TUiStateDISetup::MyPgm() { return m_current != nullptr ? m_current->m_copy->Pgm() : nullptr; }

// Falls back to the first row for an unknown twin, so the lookup stays inside the table.
u32 TUiStateDISetup::Inputs(TIoTwin::TwinT twin) { return kDi[twin < TIoTwin::TWIN_COUNT ? twin : 0].inputs; }

void TUiStateDISetup::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, TSensorText::Of(kTitle), kIcon);
    // With the lock closed the Select prompt is hidden, but the key still arrives;
    // RightSoftkeyButton checks the lock itself.
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateDISetup::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const DiT& d = kDi[m_twin];
    const TPgmSettings& p = *m_copy->Pgm();
    // The tag must be read before the list is cleared. On the first fill there is no row to ask,
    // and 0 stands for the first input.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : 0;
    w->ClearList();
    for (u32 c = 0; c < d.inputs; ++c) w->AddButton(TSelectButton::ListMenuItem(Numbered(kTextSource, c + 1, false)), c);
    w->AddButton(TSelectButton::ListMenuItem(Colon(kRowThreshold),
                                             TSensorText::Of((p.*d.getRef)() == 0 ? kTextInternal : kTextExternal)),
                 kRowThreshold);
    // Found by tag, not by position: with two inputs the threshold row, tag 926, comes back at
    // index 2. A tag no longer listed falls back to the first row.
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 ? ix : 0);
}

TUiState* TUiStateDISetup::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateDISetup::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // The lock may have closed since the list was shown.
    if (!IsSecurityUnlocked() || w->ListCount() == 0) {
        Beep();
        return nullptr;
    }
    const unsigned long tag = w->SelectedTag();
    if (tag == kRowThreshold) {
        TUiState* s = Editor(&ThresholdAcquire, &ThresholdCommit, TSensorText::Of(kRowThreshold));
        // Replaces the Back and Select prompts that Editor set: this choice is confirmed with OK.
        TAoEdit::Prompts(s->Window(), kTextCancel, kTextOk);
        return s;
    }
    // Past the threshold row, a tag has to be an input index; anything else would read outside the
    // board's inputs.
    if (tag >= kDi[m_twin].inputs) {
        Q_FAIL(kModules[m_twin]);
        return nullptr;
    }
    // Set before the page exists, because InputAcquire takes the input from here and not from its
    // state.
    m_input = static_cast<u32>(tag);
    auto* s = new TUiStateInputScreen(new TSelectListWin(0), &InputAcquire, &InputCommit, nullptr, nullptr);
    TSensorText::Title(s->Window(), Numbered(kTitleInput, m_input + 1, false), kIcon);
    TAoEdit::Prompts(s->Window(), kTextCancel, kTextOk);
    return s;
}

void TUiStateDISetup::InputAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    TUiStateDISetup* me = m_current;
    // Without a screen or a valid input there is no record to show. The module name then falls
    // back to the first board, as there is no twin to ask.
    if (me == nullptr || w == nullptr || me->m_input >= kDi[me->m_twin].inputs) {
        Q_FAIL(kModules[me != nullptr ? me->m_twin : 0]);
        return;
    }
    const DiT& d = kDi[me->m_twin];
    const TPgmSettings& p = *me->m_copy->Pgm();
    const u32 in = me->m_input;
    const bool on = (p.*d.getEn)(in) != 0;
    const TString trigger = TSensorText::Of((p.*d.getTrig)(in) == 1 ? kTextHighLow : kTextLowHigh);
    // The rows are added once, but the values below are written again on each return, which is how
    // a change made in an editor becomes visible.
    if (!s->Reentering()) {
        TAoEdit::Prompts(w, kTextBack, kTextSelect);
        w->AddButton(TSelectButton::ListMenuItem(Numbered(kTextSource, in + 1, true)), in);
        w->AddButton(TSelectButton::ListMenuItem(Colon(kRowTrigger), trigger), kRowTrigger);
        w->SelectedIx(0);
    }
    w->ButtonByTag(in)->ValueText(TSensorText::Of(on ? kTextEnabled : kTextDisabled));
    if (on) w->ButtonByTag(kRowTrigger)->ValueText(trigger);
    // A disabled input has no use for an edge, so its trigger row cannot be chosen until the input
    // is enabled.
    w->EnabledByTag(kRowTrigger, on ? 1 : 0);
    w->Invalidate();
}

void TUiStateDISetup::InputCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TString title = TAoEdit::TitleBelow(s);
    // The page has two rows, so whatever is not the trigger row is the input itself and opens the
    // enable editor.
    TUiState* next = w->SelectedTag() == kRowTrigger ? Editor(&TriggerAcquire, &TriggerCommit, title)
                                                     : Editor(&EnableAcquire, &EnableCommit, title);
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModules[m_current != nullptr ? m_current->m_twin : 0]);
}

void TUiStateDISetup::EnableAcquire(TUiState* s) {
    // On re-entry the list is left alone, so the user's selection is not reset to the stored
    // value.
    if (s->Reentering() || m_current == nullptr) return;
    const DiT& d = kDi[m_current->m_twin];
    const u8 on = (m_current->m_copy->Pgm()->*d.getEn)(m_current->m_input) != 0 ? 1 : 0;
    TAoEdit::Radio(static_cast<TSelectListWin*>(s->Window()), kEnableItems, 2, on);
}

void TUiStateDISetup::EnableCommit(TUiState* s) {
    if (m_current == nullptr) return;
    const DiT& d = kDi[m_current->m_twin];
    TPgmSettings* p = m_current->m_copy->Pgm();
    // Disabling clears the input's edge and resets the board's threshold
    // reference as well.
    if (static_cast<TSelectListWin*>(s->Window())->SelectedTag() == 0) {
        (p->*d.restore)(m_current->m_input);
    } else if (!(p->*d.putEn)(m_current->m_input, 1)) {
        Q_FAIL(kModules[m_current->m_twin]);
    }
}

void TUiStateDISetup::TriggerAcquire(TUiState* s) {
    if (s->Reentering() || m_current == nullptr) return;
    const DiT& d = kDi[m_current->m_twin];
    // A stored type other than 1 is shown as low to high, as on the input page.
    const u8 t = (m_current->m_copy->Pgm()->*d.getTrig)(m_current->m_input) == 1 ? 1 : 0;
    TAoEdit::Radio(static_cast<TSelectListWin*>(s->Window()), kTriggerItems, 2, t);
}

void TUiStateDISetup::TriggerCommit(TUiState* s) {
    if (m_current == nullptr) return;
    const DiT& d = kDi[m_current->m_twin];
    // Reduced to 0 or 1 so that no other tag can reach the copy as a trigger type.
    const u8 t = static_cast<TSelectListWin*>(s->Window())->SelectedTag() == 1 ? 1 : 0;
    (void)(m_current->m_copy->Pgm()->*d.putTrig)(m_current->m_input, t);
}

void TUiStateDISetup::ThresholdAcquire(TUiState* s) {
    if (s->Reentering() || m_current == nullptr) return;
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const DiT& d = kDi[m_current->m_twin];
    TAoEdit::Heading(w, kRowThreshold, 3);
    // A reference other than 0 selects External, the same reading DataReacquire uses for the row's
    // value.
    TAoEdit::Radio(w, kThresholdItems, 2, (m_current->m_copy->Pgm()->*d.getRef)() == 0 ? 0 : 1);
}

void TUiStateDISetup::ThresholdCommit(TUiState* s) {
    if (m_current == nullptr) return;
    const DiT& d = kDi[m_current->m_twin];
    const u8 ref = static_cast<TSelectListWin*>(s->Window())->SelectedTag() == 1 ? 1 : 0;
    // The value is 0 or 1 here, so a refusal is treated as a broken invariant and not reported as
    // a user error.
    if (!(m_current->m_copy->Pgm()->*d.putRef)(ref)) Q_FAIL(kModules[m_current->m_twin]);
}
