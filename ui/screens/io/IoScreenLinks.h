#pragma once
#include "TLink.h"

class TUiState;

// What the I/O screens ask of the programming screens.
class IIoScreenHost {
public:
    // The data-log programming with "Save" on its left key; null: none.
    virtual TUiState* DatalogProgram() = 0;

protected:
    ~IIoScreenHost() = default;
};

// Stand-in: no data-log programming.
extern TLink<IIoScreenHost> ioScreenHostLinkG;

void WireIoScreenStandIns();
