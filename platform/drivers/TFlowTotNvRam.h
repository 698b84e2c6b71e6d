#pragma once
#include "TSramDriver.h"
#include "Types.h"

// The 50 four-byte totalizer records in the SRAM: record 0 is the marker
// the measurement objects test; 1-21 the non-resettable totals, 22-49 the
// resettable ones, in groups of seven.
class TFlowTotNvRam {
public:
    enum FlowTotDataItemT {
        FLOW_TOT_MARKER = 0,
        FLOW_TOT_NONRESET_FIRST = 1,
        FLOW_TOT_NONRESET_LAST = 21,
        FLOW_TOT_RESET_FIRST = 22,
        FLOW_TOT_RESET_LAST = 49,
        FLOW_TOT_ITEM_COUNT = 50
    };
    struct FlowTotItemT {
        u8 offset;
        u8 length;
    };

    bool Read(u8* buffer, FlowTotDataItemT item);
    bool Write(const u8* buffer, FlowTotDataItemT item);
    bool ResetAllNonResettableTotFlowValue();
    bool ResetAllResettableTotFlowValue();

    static const FlowTotItemT m_memObjs[FLOW_TOT_ITEM_COUNT];

private:
    static bool Access(bool write, u8* buffer, u32 offset, u32 length);
};

extern TFlowTotNvRam flowNvRamG;
