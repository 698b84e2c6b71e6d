/*
 * Interpolates flow from a caller-owned table whose bytes must stay in place after Init.
 */
#include "THeadFlow.h"

#include <cmath>

#include "TLeBytes.h"

int THeadFlow::Init(double a0, double, double, double, double, const void* table) {
    m_valid = 0;
    const u8* t = static_cast<const u8*>(table);
    if (t == nullptr || !AllFinite({a0})) return 1;
    // Stored before the checks because FlowAt reads through it; m_valid stays 0 if one fails.
    m_table = t;
    for (u32 i = 0; i < PD_TABLE_LEN; ++i) {
        // A NaN or infinite entry would spread to levels interpolated from it.
        if (!std::isfinite(FlowAt(i))) return 1;
    }
    m_maxLvl = a0;
    m_valid = 1;
    return 0;
}

int THeadFlow::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, GetMaxLvl());
    return Deliver(flow, GridLookup(GetMaxLvl(), level, [this](u32 i) { return FlowAt(i); }), UM_GPM, true);
}

double THeadFlow::GetMaxLvl() { return m_valid ? m_maxLvl : 0; }

double THeadFlow::FlowAt(u32 i) const { return TLeBytes::GetF32(m_table + 4 * i); }
