/*
 * Collects the outcome, value lines and prompts of a calibration and shows them when the page is
 * first entered. The creator calls Line and Prompts beforehand; DataAcquire then copies nothing
 * back and only fills the summary window from them.
 */
#include "TCalibSummary.h"

#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSummaryWin.h"
#include "TextIds.h"

namespace {
}  // namespace

TCalibSummary::TCalibSummary(bool success, UiStateFuncT commit)
    : TUiStateInputScreen(new TSummaryWin(), nullptr, commit, nullptr, nullptr),
      m_success(success),
      m_left(kTextRetry),
      m_right(kTextFinish) {}

TCalibSummary::~TCalibSummary() = default;

void TCalibSummary::Line(u32 label, const TString& value) {
    // Each call adds two entries, label then value, and the summary relies on calls made before
    // the first DataAcquire.
    m_lines.Add(new TString(TSensorText::Label(label)));
    m_lines.Add(new TString(value));
}

void TCalibSummary::Prompts(u32 left, u32 right) {
    m_left = left;
    m_right = right;
}

TString TCalibSummary::Value(f64 v, u32 places, const TString& unit) {
    TString s = TSensorUnits::Number(v, places);
    // An empty unit adds no blank either, so the text does not end in a space.
    if (unit.Length() > 0) {
        s.Append(TString(L" "));
        s.Append(unit);
    }
    return s;
}

void TCalibSummary::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // The window is already filled when the page is entered again, so lines or prompts set later
    // do not appear.
    if (Reentering()) return;
    auto* w = static_cast<TSummaryWin*>(Window());
    TStringList heading;
    TSensorText::Lines(m_success ? kTextComplete : kTextFailed, heading);
    w->Heading(heading, m_success ? 1 : 0);
    w->SummaryTitle(TSensorText::Of(kTextSummary));
    w->Summary(m_lines, 1);
    TPromptBar* bar = w->PromptBar();
    // An id of 0 is not looked up as a text; the visibility calls below hide that prompt.
    if (m_left != 0) bar->PromptLeft(TSensorText::Id(m_left));
    if (m_right != 0) bar->PromptRight(TSensorText::Id(m_right));
    bar->VisibleLeft(m_left != 0 ? 1 : 0);
    bar->VisibleRight(m_right != 0 ? 1 : 0);
}
