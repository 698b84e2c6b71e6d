/*
 * Builds the closing pages of the sensor screens from one description. Page fills a summary window
 * with title, heading, optional lines and prompts, then wraps it in an input state that carries
 * the home level. The failure functions only fill in a PageT and pass it on.
 */
#include "TSensorResult.h"

#include "TPromptBar.h"
#include "TSensorText.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TUiStateInputScreen.h"
#include "TextIds.h"

namespace {
constexpr u32 kIconDiag = 96;

}  // namespace

TUiState* TSensorResult::Page(const PageT& page) {
    auto* w = new TSummaryWin();
    TSensorText::Title(w, page.title, page.icon);
    TStringList heading;
    TSensorText::Lines(page.heading, heading);
    w->Heading(heading, page.success);
    if (page.summary != 0) {
        TStringList lines;
        TSensorText::Lines(page.summary, lines);
        w->Summary(lines, 0);
    }
    if (page.left != 0) w->PromptBar()->PromptLeft(TSensorText::Id(page.left));
    if (page.right != 0) w->PromptBar()->PromptRight(TSensorText::Id(page.right));
    // Visibility is set for both sides even when no text was given, so an unused prompt is hidden
    // explicitly.
    w->PromptBar()->VisibleLeft(page.left != 0 ? 1 : 0);
    w->PromptBar()->VisibleRight(page.right != 0 ? 1 : 0);
    auto* s = new TUiStateInputScreen(w, nullptr, nullptr, nullptr, nullptr);
    s->HomeLevel(page.homeLevel);
    return s;
}

TUiState* TSensorResult::MeasureFailed(const TString& title, short homeLevel) {
    return MeasureFailed(title, kIconDiag, homeLevel);
}

TUiState* TSensorResult::MeasureFailed(const TString& title, u32 icon, short homeLevel) {
    // The values follow the field order of PageT, so reordering its fields changes these pages.
    // Here only the left prompt is shown.
    return Page({title, icon, kTextMeasureFailed, 0, kTextMeasureFailedMsg, kTextBack, 0, homeLevel});
}

TUiState* TSensorResult::SettingFailed(short homeLevel) {
    return Page({TString(), 0, kTextSettingFailed, 0, 0, 0, kTextOk, homeLevel});
}
