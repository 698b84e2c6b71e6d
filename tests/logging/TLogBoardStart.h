#pragma once
#include <ctime>

// The common start of a logging test or benchmark on a fresh board root:
// the framework with its own event pool, the chip models, the SRAM, the
// clock frozen at `now`, no first-run flag, no recorded assertions and the
// stand-ins of the util, config and logging links. False when the SRAM
// model cannot be opened.
class TLogBoardStart {
public:
    static bool Start(std::time_t now);
};
