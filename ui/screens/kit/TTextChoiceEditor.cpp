/*
 * Edits one program field by stepping a spinner through a zero-ended list of text ids. DataAcquire
 * gets the starting index from the definition, and the right softkey hands the chosen text id, not
 * its index, to the putter. The holder is not owned here and has to outlive the editor, as does
 * the definition.
 */
#include "TTextChoiceEditor.h"

#include "SensorScreenLinks.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TTextSpinner.h"

namespace {
constexpr u32 kIcon = 100;
}

TTextChoiceEditor::TTextChoiceEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder)
    : TGuardedStep(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr),
      m_def(def),
      m_port(port),
      m_holder(holder) {}

TTextChoiceEditor::~TTextChoiceEditor() = default;

TString TTextChoiceEditor::Footer(const ELngMess* options, u32 from) {
    TString s;
    // The scan starts at from, so from must not lie beyond the ending zero. Options A, B, C with
    // from 1 give "B,C"; from on the zero itself gives an empty text.
    for (u32 i = from; options[i] != 0; ++i) {
        if (i > from) s.Append(TString(L","));
        s.Append(TSensorText::Of(options[i]));
    }
    return s;
}

void TTextChoiceEditor::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // On a return the spinner is not made again, which would put the choice back to the program's
    // value.
    if (Reentering()) return;
    auto* w = static_cast<TNumericWin*>(Window());
    TSensorText::Title(w, TSensorText::Of(m_def.title), kIcon);
    w->Heading(TSensorText::Of(m_def.heading));
    w->ClientColor(m_def.colour);
    const u32 start = m_def.start(*m_holder->Pgm(), m_port);
    w->Spinner(new TTextSpinner(m_def.options, static_cast<unsigned short>(start), static_cast<ELngMess>(0)), 0);
    if (m_def.footerFrom != kNoFooter) w->SetFooter(Footer(m_def.options, m_def.footerFrom));
    w->PromptBar()->PromptLeft(TSensorText::Id(m_def.left));
    w->PromptBar()->PromptRight(TSensorText::Id(m_def.right));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
}

TUiState* TTextChoiceEditor::RightSoftkeyButton() {
    // Checked before the putter, so the copy stays unchanged while locked.
    if (!IsSecurityUnlocked()) return TGuardedStep::RightSoftkeyButton();
    auto* w = static_cast<TNumericWin*>(Window());
    auto* spin = dynamic_cast<TTextSpinner*>(w->Spinner());
    if (spin == nullptr) return this;
    if (!m_def.put(*m_holder->Pgm(), m_port, static_cast<u32>(spin->CurrentStringID()))) {
        return sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(HomeLevel() + 1));
    }
    return TGuardedStep::RightSoftkeyButton();
}
