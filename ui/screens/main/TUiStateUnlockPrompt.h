#pragma once
#include "TUiStateInputScreen.h"

// The unlock prompt in front of a guarded screen. It deletes the target it
// still holds when it goes itself (the program stopping under it).
class TUiStateUnlockPrompt : public TUiStateInputScreen {
public:
    TUiStateUnlockPrompt();
    ~TUiStateUnlockPrompt() override;
};
