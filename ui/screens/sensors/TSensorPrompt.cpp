/*
 * Builds a confirmation window from a definition and wraps it in an input screen that carries the
 * callbacks, the caller's word and the home level.
 */
#include "TSensorPrompt.h"

#include "TConfirmationWin.h"
#include "TPromptBar.h"
#include "TSensorText.h"

TUiState* TSensorPrompt::Make(const DefT& def, const TString& title, u32 misc, UiStateFuncT commit,
                              UiStateFuncT cancel) {
    auto* w = new TConfirmationWin();
    TSensorText::Title(w, title, def.icon);
    if (def.heading != 0) w->Heading(TSensorText::Of(def.heading));
    w->ConfirmationMsg(TSensorText::Of(def.message));
    TPromptBar* bar = w->PromptBar();
    if (def.left != 0) bar->PromptLeft(TSensorText::Id(def.left));
    if (def.right != 0) bar->PromptRight(TSensorText::Id(def.right));
    // Visibility is set both ways, so a prompt with text id 0 is hidden whatever the window showed
    // before.
    bar->VisibleLeft(def.left != 0 ? 1 : 0);
    bar->VisibleRight(def.right != 0 ? 1 : 0);
    auto* s = new TUiStateInputScreen(w, nullptr, commit, cancel, nullptr);
    s->MiscData(misc);
    s->HomeLevel(def.homeLevel);
    return s;
}
