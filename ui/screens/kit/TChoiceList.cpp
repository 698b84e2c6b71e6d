/*
 * Shows a list of choices described by a definition table and hands the chosen tag to the table's
 * choose callback. DataAcquire builds title, heading, prompts and rows once, marking the current
 * choice if the table can tell it. The right key checks the lock for guarded lists, calls choose,
 * and lets the base class finish the step. PortItems is a separate helper that fills a list of
 * sensor ports for such a table.
 */
#include "TChoiceList.h"

#include "SensorScreenLinks.h"
#include "TPortReadiness.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TextIds.h"

namespace {
constexpr u32 kColour = 112;
const u32 kPortTexts[] = {kTextSensor1, kTextSensor2, kTextSensor3, kTextSensor4};
constexpr u32 kSourceNone = 6;
constexpr TextStyleT kFirstHeadingStyle = static_cast<TextStyleT>(3);
}  // namespace

TChoiceList::TChoiceList(const DefT& def, u32 misc)
    : TUiStateInputScreen(new TSelectListWin(0), nullptr, nullptr, nullptr, nullptr), m_def(def) {
    MiscData(misc);
}

TChoiceList::~TChoiceList() = default;

void TChoiceList::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    if (Reentering()) return;
    auto* w = static_cast<TSelectListWin*>(Window());
    w->ClientColor(kColour);
    TSensorText::Title(w, m_def.title(MiscData()), m_def.icon);
    if (m_def.heading != 0) {
        TStringList lines;
        TSensorText::Lines(m_def.heading, lines);
        if (m_def.headingColour == 0) w->Heading().Add(new TString(L" "), 65535);
        for (unsigned long i = 0; i < lines.Count(); ++i) w->Heading().Add(new TString(*lines[i]), 65535);
        if (m_def.headingColour != 0) w->HeadingStyle(0, kFirstHeadingStyle, m_def.headingColour);
    }
    w->PromptBar()->PromptLeft(TSensorText::Id(m_def.leftPrompt != 0 ? m_def.leftPrompt : kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(m_def.rightPrompt != 0 ? m_def.rightPrompt : kTextOk));
    // A table without a current callback gets a selected first row but no check mark.
    const bool mark = m_def.current != nullptr;
    const u32 current = mark ? m_def.current(MiscData()) : 0;
    int checked = 0;
    for (u32 i = 0; i < m_def.count; ++i) {
        w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(m_def.items[i].text)), m_def.items[i].tag);
        // No match leaves row 0 checked: tags 6, 1, 3 with current 3 check row 2, while current 2
        // checks row 0.
        if (mark && m_def.items[i].tag == current) checked = static_cast<int>(i);
    }
    w->SelectedIx(checked);
    if (mark) w->Checked(checked, 1);
}

TUiState* TChoiceList::RightSoftkeyButton() {
    if (m_def.guarded && !IsSecurityUnlocked()) {
        // The lock is tested again at the key press, before choose can change anything.
        TUiState* prompt = sensorScreenHostLinkG->UnlockPrompt();
        if (prompt != nullptr) return prompt;
        Beep();
        return nullptr;
    }
    auto* w = static_cast<TSelectListWin*>(Window());
    TUiState* after = m_def.choose(*this, static_cast<u32>(w->SelectedTag()));
    // A screen from choose replaces the next state already set; null leaves that one alone.
    if (after != nullptr) {
        DiscardNextState();
        NextState(after);
    }
    return TUiStateInputScreen::RightSoftkeyButton();
}

// Returns the number of items written; out needs room for every port and None. With four ports,
// own 1 and None wanted, the tags are 6, 1, 3, 4 and the result is 4.
u32 TChoiceList::PortItems(SensorPortT own, bool withNone, ItemT* out) {
    u32 n = 0;
    if (withNone) out[n++] = {kTextNone, kSourceNone};
    for (u32 p = 0; p < TPortReadiness::NumSensorPorts(); ++p) {
        // Tags are the port index plus 1, while own is compared with the index itself.
        if (p != own) out[n++] = {kPortTexts[p], p + 1};
    }
    return n;
}
