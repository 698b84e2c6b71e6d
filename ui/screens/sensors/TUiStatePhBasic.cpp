/*
 * Edits the frequency type of a pH port in a menu with a single row. OpenFreq creates the edit
 * step and gives it the port in MiscData; FreqDataAcquire loads the value from the menu's copy
 * into a text spinner and FreqDataCommit writes the pick back. Both reach the copy through m_this,
 * so the menu has to stay alive under the step, and the constructor refuses a second menu.
 */
#include "TUiStatePhBasic.h"

#include "QAssert.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TTextSpinner.h"
#include "TGuardedStep.h"
#include "TUiStatePhSetup.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStatePhBasic'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 112;

TString MenuTitle(TSettingsMenu&) { return TSensorText::Of(kTextTitle); }
}  // namespace

TUiStatePhBasic* TUiStatePhBasic::m_this = nullptr;

const TSettingsMenu::RowT TUiStatePhBasic::m_rows[] = {
    {kTextFreq, ITEM_LIST, nullptr, &FreqValue, nullptr, nullptr, &OpenFreq, 0},
};

const TSettingsMenu::MenuT TUiStatePhBasic::m_menu = {m_rows, 1, &MenuTitle, kIcon, false, true, 0, nullptr};

TUiStatePhBasic::TUiStatePhBasic(SensorPortT port) : TSettingsMenu(m_menu, port) {
    if (m_this != nullptr) Q_FAIL(kModule);
    m_this = this;
}

TUiStatePhBasic::~TUiStatePhBasic() {
    if (m_this == this) m_this = nullptr;
}

TPgmSettings* TUiStatePhBasic::MyPgm() {
    return m_this != nullptr && m_this->Holder() != nullptr ? m_this->Holder()->Pgm() : nullptr;
}

TString TUiStatePhBasic::FreqValue(TSettingsMenu& m, const RowT&) {
    // The stored type becomes an index into m_freqs, the table the spinner uses too, so the row
    // and the spinner show the same text.
    return TSensorText::Of(static_cast<u32>(TUiStatePhSetup::m_freqs[TUiStatePhSetup::FreqIndex(
        m.Pgm().GetPhACFreqType(m.Port()))]));
}

TUiState* TUiStatePhBasic::OpenFreq(TSettingsMenu& m, const RowT&) {
    auto* s = new TGuardedStep(new TNumericWin(0), &FreqDataAcquire, &FreqDataCommit, nullptr, nullptr);
    s->MiscData(m.Port());
    return s;
}

void TUiStatePhBasic::FreqDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    TPgmSettings* p = MyPgm();
    // The spinner's start value comes from the copy, so without one the window is not set up.
    if (p == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    w->ClientColor(kColour);
    w->Heading(TSensorText::Of(kTextHeading));
    TSensorText::Title(w, TSensorText::Of(kTextFreq), kIcon);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    w->Spinner(new TTextSpinner(TUiStatePhSetup::m_freqs, TUiStatePhSetup::FreqIndex(p->GetPhACFreqType(s->MiscData())),
                                static_cast<ELngMess>(0)),
               0);
}

void TUiStatePhBasic::FreqDataCommit(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    auto* spin = dynamic_cast<TTextSpinner*>(w->Spinner());
    TPgmSettings* p = MyPgm();
    // The tests run from left to right: a spinner of another kind gives null in the cast and stops
    // before the write, as does a missing copy. A refused write fails in the same way. FreqOf
    // turns the text shown by the spinner into the value to store.
    if (spin == nullptr || p == nullptr || !p->PutPhACFreqType(s->MiscData(), TUiStatePhSetup::FreqOf(spin->CurrentStringID()))) {
        Q_FAIL(kModule);
    }
}
