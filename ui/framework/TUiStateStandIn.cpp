/*
 * Builds a plain base window and marks the state with the kind flag, which also picks the title:
 * dynamic for the main menu, the fixed status text otherwise.
 */
#include "TUiStateStandIn.h"

#include "TBaseWin.h"
#include "TTitleBar.h"
#include "TextIds.h"

namespace {
constexpr ELngMess kStatusTitle = static_cast<ELngMess>(kTextStatus);
}  // namespace

TUiStateStandIn::TUiStateStandIn(StateFlagT kind) : TUiState(new TBaseWin(CURSOR_REPEAT_NONE)) {
    FlagSet(kind);
    if (kind == STATE_MAIN_MENU) {
        Window()->TitleBar()->ShowDynamicTitle(1);
    } else {
        Window()->TitleBar()->Title(kStatusTitle);
    }
}
