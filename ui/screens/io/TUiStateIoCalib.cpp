/*
 * Holds the steps that calibration wizards share, from the intro page to the summary. Intro fills
 * this state's own window, HomeFromBelow settles where the wizard ends, and Step makes the later
 * pages with their title and icon taken from the page below. SummaryHead and EndLines then fill
 * the summary window, and SummaryVerify tells the caller whether its left key was pressed. The end
 * page is kept in m_home, which the left key also uses.
 */
#include "TUiStateIoCalib.h"

#include "QAssert.h"
#include "TAoEdit.h"
#include "TConfirmationWin.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 82;

// Puts the loop end into the text and closes it with a colon: an end of "4" reads "4 mA end:".
TString EndLabel(const TString& end) {
    TString s = TSensorText::Of(kTextEndMa);
    s.Replace(end);
    s.Append(TString(L":"));
    return s;
}
}  // namespace

TUiStateIoCalib::TUiStateIoCalib(TIoTwin::TwinT twin, u32 chan, u32 limit, TUiState* home, const char* module)
    : TUiState(new TConfirmationWin()), m_twin(twin), m_chan(chan < limit ? chan : 0), m_home(home) {
    if (chan >= limit) Q_FAIL(module);
    Window()->TitleBar()->LeftIconID(kIcon);
}

TUiStateIoCalib::~TUiStateIoCalib() = default;

// A wizard given a home goes straight there on Skip, passing over any screens between.
TUiState* TUiStateIoCalib::LeftSoftkeyButton() { return m_home != nullptr ? m_home : PreviousState(); }

void TUiStateIoCalib::HomeFromBelow() {
    // A home given to the constructor is kept, and a second call changes nothing once one is set.
    if (m_home == nullptr) m_home = PreviousState();
}

void TUiStateIoCalib::Intro(const TString& title, u32 heading, u32 message) {
    auto* w = static_cast<TConfirmationWin*>(Window());
    w->TitleBar()->Title(title);
    TAoEdit::Prompts(w, kTextSkip, kTextNext);
    TString text = TSensorText::Of(heading);
    // Channels count from 0 inside and from 1 on the screen, so channel 0 is shown as 1.
    text.Replace(TString(static_cast<unsigned long>(m_chan + 1), 0UL));
    w->Heading(text);
    TStringList lines;
    TSensorText::Lines(message, lines);
    w->ConfirmationMsg(lines);
}

TUiStateInputScreen* TUiStateIoCalib::Step(TUiState* below, TBaseWin* w, UiStateFuncT acquire, UiStateFuncT commit,
                                           UiStateFuncT cancel) {
    auto* s = new TUiStateInputScreen(w, acquire, commit, cancel, nullptr);
    // Title and icon are copied at this moment, so the page below must have its own set before
    // Step is called.
    w->TitleBar()->Title(TAoEdit::TitleBelow(below));
    w->TitleBar()->LeftIconID(below->Window()->TitleBar()->LeftIconID());
    return s;
}

bool TUiStateIoCalib::SummaryHead(TSummaryWin* w, bool saved, u32 success) {
    TAoEdit::Prompts(w, kTextVerify, kTextFinish);
    w->SummaryTitle(TSensorText::Of(kTextSummary));
    TStringList heading;
    if (!saved) {
        // Prompts has just set Verify on the left; a failed calibration leaves only Finish to
        // press.
        w->PromptBar()->VisibleLeft(0);
        TSensorText::Lines(kTextFailed, heading);
        w->Heading(heading, 0);
        return false;
    }
    TSensorText::Lines(success, heading);
    w->Heading(heading, 1);
    return true;
}

void TUiStateIoCalib::EndLines(TStringList& lines, const TString& lowEnd, const TString& lowValue,
                               const TString& highEnd, const TString& highValue) {
    // The order is label, value, label, value, low end first; each line is a new string handed to
    // the list.
    lines.Add(new TString(EndLabel(lowEnd)), 65535);
    lines.Add(new TString(lowValue), 65535);
    lines.Add(new TString(EndLabel(highEnd)), 65535);
    lines.Add(new TString(highValue), 65535);
}

bool TUiStateIoCalib::SummaryVerify(TUiState* s) {
    // Verify sits on the left key, which arrives here as KEY_BACK.
    if (s->LastKeypress() != KEY_BACK) return false;
    TUiStateMgr::AutoCommit();
    return true;
}
