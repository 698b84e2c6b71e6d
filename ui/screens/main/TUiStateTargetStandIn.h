#pragma once
#include "TUiState.h"
#include "Types.h"

// What a target of the menus opens until its screen is built: an empty list
// under the target's title; "Back" goes back.
class TUiStateTargetStandIn : public TUiState {
public:
    explicit TUiStateTargetStandIn(u32 titleText);
    ~TUiStateTargetStandIn() override;

    TUiState* LeftSoftkeyButton() override;
};
