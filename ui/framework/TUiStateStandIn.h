#pragma once
#include "TUiState.h"

// What stands for the main menu (flag 1: the live clock line, no soft
// keys) and for the status screen (flag 2: titled "Status") until those
// screens are in the program.
class TUiStateStandIn : public TUiState {
public:
    explicit TUiStateStandIn(StateFlagT kind);
};
