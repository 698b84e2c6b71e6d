/*
 * Commits and marks the list as accepted before returning to the existing state beneath it, so the
 * refresh request precedes the wait.
 */
#include "TUiStateSensorDiagList.h"

#include "TSelectListWin.h"

TUiStateSensorDiagList::TUiStateSensorDiagList(UiStateFuncT acquire, UiStateFuncT refresh)
    : TUiStateInputScreen(new TSelectListWin(2), acquire, refresh, nullptr, nullptr) {}

TUiStateSensorDiagList::~TUiStateSensorDiagList() = default;

TUiState* TUiStateSensorDiagList::RightSoftkeyButton() {
    AutoCommit();
    Leaving(KEY_ACCEPTED);
    return PreviousState();
}
