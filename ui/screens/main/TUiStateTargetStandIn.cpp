/*
 * Sets up its whole window in the constructor, adds no rows and hides the right key, so the left
 * key, which follows the state's home level, is the way out.
 */
#include "TUiStateTargetStandIn.h"

#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"

namespace {
constexpr u32 kTextBack = 10;
}

TUiStateTargetStandIn::TUiStateTargetStandIn(u32 titleText) : TUiState(new TSelectListWin(0)) {
    Window()->TitleBar()->Title(static_cast<ELngMess>(titleText));
    Window()->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    Window()->PromptBar()->VisibleLeft(1);
    Window()->PromptBar()->VisibleRight(0);
}

TUiStateTargetStandIn::~TUiStateTargetStandIn() = default;

TUiState* TUiStateTargetStandIn::LeftSoftkeyButton() { return HomeState(HomeLevel()); }
