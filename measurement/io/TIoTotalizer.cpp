/*
 * Integrates flow over time: each Update applies the rate stored by the previous call to the
 * minutes since then. The records are the working copy, read and rewritten by each update, and the
 * members mirror them for readers. A start marker of 0 means no totals exist yet, so the next
 * Update zeroes the records. The volume returned feeds Pulses, whose residues live in memory only.
 */
#include "TIoTotalizer.h"

#include <cmath>

#include "TLeBytes.h"
#include "ProcessFlags.h"
#include "TSampleDriver.h"
#include "TTimeDate.h"

namespace {

u32 ReadU32(TFlowTotNvRam::FlowTotDataItemT item) {
    // Zeroed so that a read that leaves the buffer untouched counts as 0.
    u8 b[4] = {};
    (void)flowNvRamG.Read(b, item);
    return TLeBytes::GetU32(b);
}

void WriteU32(TFlowTotNvRam::FlowTotDataItemT item, u32 v) {
    u8 b[4];
    TLeBytes::PutU32(b, v);
    (void)flowNvRamG.Write(b, item);
}

f32 ReadF32(TFlowTotNvRam::FlowTotDataItemT item) {
    u8 b[4] = {};
    (void)flowNvRamG.Read(b, item);
    return TLeBytes::GetF32(b);
}

void WriteF32(TFlowTotNvRam::FlowTotDataItemT item, f32 v) {
    u8 b[4];
    TLeBytes::PutF32(b, v);
    (void)flowNvRamG.Write(b, item);
}

const auto kStart = TFlowTotNvRam::FLOW_TOT_MARKER;

}  // namespace

TIoTotalizer::TIoTotalizer(const RecordsT& records)
    : m_records(records), m_total(0), m_resetTotal(0), m_paceResidue(0), m_mechResidue(0) {}

f32 TIoTotalizer::Update(f32 flow, char resettable) {
    const u32 now = TTimeDate::GetSecondsSince2K();
    f32 total = 0, resetTotal = 0, lastRate = 0;
    u32 lastUpdate = 0;
    // The last rate stays 0 on this path, so the first call adds no volume.
    if (ReadU32(kStart) == 0) {
        WriteU32(kStart, now);
        for (auto item : {m_records.total, m_records.updateTime, m_records.lastRate, m_records.resetTotal}) {
            WriteU32(item, 0);
        }
    } else {
        total = ReadF32(m_records.total);
        lastUpdate = ReadU32(m_records.updateTime);
        lastRate = ReadF32(m_records.lastRate);
        if (resettable != 0) resetTotal = ReadF32(m_records.resetTotal);
    }
    // Unsigned, so a clock set back by 10 s wraps to 4294967286 and fails the gap test.
    const u32 elapsed = now - lastUpdate;
    f32 v = 0;
    if (elapsed < kMaxGapSecs) {
        // The rate is per minute: 90 s at 20 adds 30.
        v = static_cast<f32>(elapsed) / 60.0f * lastRate;
        total += v;
        if (resettable != 0) resetTotal += v;
    }
    WriteF32(m_records.total, total);
    // Written after a long gap too, so the next interval starts from now.
    WriteU32(m_records.updateTime, now);
    WriteF32(m_records.lastRate, flow);
    if (resettable != 0) WriteF32(m_records.resetTotal, resetTotal);
    m_total = total;
    if (resettable != 0) m_resetTotal = resetTotal;
    return v;
}

void TIoTotalizer::Pulses(f32 v, bool mech, f32 volumePerPulse, bool pace, f32 interval) {
    if (mech) {
        m_mechResidue += v;
        Order(m_mechResidue, volumePerPulse, 1);
    }
    if (pace && interval != 0) {
        m_paceResidue += v;
        Order(m_paceResidue, interval, 0);
    }
}

void TIoTotalizer::Order(double& residue, f32 per, char totalizer) {
    // The negated test also refuses NaN. A residue of 25 with 10 per pulse orders 2 and keeps 5.
    if (!(per > 0) || residue < per) return;
    const double whole = std::floor(residue / per);
    // A larger number would not fit the u32 cast.
    if (!(whole >= 1) || whole > 4294967295.0) return;
    const u32 n = static_cast<u32>(whole);
    residue -= static_cast<double>(n) * per;
    TSampleDriver::PulseGeneration(n, totalizer);
}

void TIoTotalizer::Init() {
    if (isFirstTimeG != 0) {
        WriteU32(kStart, 0);
        m_total = 0;
        m_resetTotal = 0;
        return;
    }
    if (ReadU32(kStart) == 0) return;
    m_total = ReadF32(m_records.total);
    m_resetTotal = ReadF32(m_records.resetTotal);
}

void TIoTotalizer::ResetResettable() {
    WriteF32(m_records.resetTotal, 0);
    m_resetTotal = 0;
}

void TIoTotalizer::ClearTotals() {
    // Memory only: Update works from the records and would bring their totals back unless the
    // start marker is 0.
    m_total = 0;
    m_resetTotal = 0;
}
