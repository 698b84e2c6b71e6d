#pragma once
#include "TUiStateInputScreen.h"

// The value list of a diagnostic measurement: Back leaves it with its wait;
// Refresh goes back to the wait, whose commit asks for a new query.
class TUiStateSensorDiagList : public TUiStateInputScreen {
public:
    TUiStateSensorDiagList(UiStateFuncT acquire, UiStateFuncT refresh);
    ~TUiStateSensorDiagList() override;

    TUiState* RightSoftkeyButton() override;
};
