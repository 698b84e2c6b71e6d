/*
 * Computes flow from level and velocity through a caller-owned table of area and multiplier
 * fractions. Init checks the table and keeps only its address, so the bytes must outlive the
 * device. CalcFlow and CalcArea then read the points by index through GridLookup. A failed Init
 * leaves the device invalid even if it was valid before.
 */
#include "TAreaVelLvlArea.h"

#include "TLeBytes.h"

namespace {
const double kFullFraction = 65535;
}

int TAreaVelLvlArea::Init(double a0, double a1, double a2, double, double, const void* table) {
    m_valid = 0;
    const u8* t = static_cast<const u8*>(table);
    if (t == nullptr || !AllFinite({a0, a1, a2})) return 1;
    // An area above zero at level zero would give flow in an empty channel.
    if (TLeBytes::GetU16(t) != 0) return 1;
    for (u32 i = 0; i < PD_TABLE_LEN; ++i) {
        const u8* point = t + POINT_SIZE * i;
        // Equal areas in neighbouring points pass; only a fall is refused.
        if (i > 0 && TLeBytes::GetU16(point) < TLeBytes::GetU16(point - POINT_SIZE)) return 1;
        if (TLeBytes::GetU16(point + 2) == 0) return 1;
    }
    m_table = t;
    m_maxLvl = a0;
    m_maxArea = a1;
    m_maxMult = a2;
    m_valid = 1;
    return 0;
}

int TAreaVelLvlArea::CalcFlow(double& flow, double level, double velocity) {
    if (!BeginFlow(flow, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, GetMaxLvl());
    return FlowFromArea(flow, level, velocity * GetMultiplier(level));
}

double TAreaVelLvlArea::GetMaxLvl() { return m_valid ? m_maxLvl : 0; }

int TAreaVelLvlArea::CalcArea(double level, double& area) {
    if (!BeginArea(area, level)) return 1;
    CkAndCfgLvl(level, MIN_LVL_INCHES, GetMaxLvl());
    area = GridLookup(GetMaxLvl(), level, [this](u32 i) { return AreaAt(i); });
    return 0;
}

double TAreaVelLvlArea::GetMultiplier(double level) {
    if (!m_valid) return 1.0;
    return GridLookup(GetMaxLvl(), level, [this](u32 i) { return MultiplierAt(i); });
}

double TAreaVelLvlArea::AreaAt(u32 i) const {
    // A fraction of 13107 is one fifth, so a maximum of 500 gives 100.
    return m_maxArea * TLeBytes::GetU16(m_table + POINT_SIZE * i) / kFullFraction;
}

double TAreaVelLvlArea::MultiplierAt(u32 i) const {
    return m_maxMult * TLeBytes::GetU16(m_table + POINT_SIZE * i + 2) / kFullFraction;
}
