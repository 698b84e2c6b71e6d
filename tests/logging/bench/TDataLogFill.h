#pragma once
#include "Types.h"

// A data log filled to the space manager's threshold under the current
// board root: full stretches a minute apart in Dlog.bin and the info record
// of the full ring in SRAM, as the log would have left them.
class TDataLogFill {
public:
    // Every port has had all of it delivered. Returns the bytes in the ring.
    static u32 FillToThreshold();
};
