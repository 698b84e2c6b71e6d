#pragma once
#include <vector>

#include "Types.h"

// The sampler's pulse outputs as the flow totals order them. Until the
// sampler drives its lines, the orders are only recorded.
class TSampleDriver {
public:
    struct PulseOrderT {
        u32 count;
        char totalizer;  // 1 mechanical totalizer, 0 flow pacing
    };

    // Orders count pulses on the totalizer (1) or the pacing (0) output.
    static void PulseGeneration(u32 count, char totalizer);

    // The newest 64 orders, oldest first; Clear forgets them.
    static std::vector<PulseOrderT> Orders();
    static void ClearOrders();
};
