#pragma once
#include "TFlowTotNvRam.h"
#include "Types.h"

// The flow totals of one analog input that measures flow: the non-resettable
// and resettable totals kept in their totalizer records and in memory, and
// the volumes not yet turned into mechanical-totalizer and pacing pulses.
// The owner serialises the calls.
class TIoTotalizer {
public:
    struct RecordsT {
        TFlowTotNvRam::FlowTotDataItemT total;
        TFlowTotNvRam::FlowTotDataItemT updateTime;
        TFlowTotNvRam::FlowTotDataItemT lastRate;
        TFlowTotNvRam::FlowTotDataItemT resetTotal;
    };
    // A gap of an hour or more between two updates adds no volume.
    static constexpr u32 kMaxGapSecs = 3600;

    explicit TIoTotalizer(const RecordsT& records);

    // Adds the volume since the last update at the rate given then; the new
    // flow is the rate of the next one. Returns the volume added.
    f32 Update(f32 flow, char resettable);
    // Orders whole pulses of the mechanical totalizer (mech) and of the
    // sampler pacing (pace) for the volume v; a volume per pulse or an
    // interval that is not positive orders none.
    void Pulses(f32 v, bool mech, f32 volumePerPulse, bool pace, f32 interval);

    // At start: a first start clears the start time and the totals, a
    // later one loads the totals from their records.
    void Init();
    void ResetResettable();
    void ClearTotals();
    void ResetPaceResidue() { m_paceResidue = 0; }
    f32 Total() const { return m_total; }
    f32 ResetTotal() const { return m_resetTotal; }
    double PaceResidue() const { return m_paceResidue; }
    double MechResidue() const { return m_mechResidue; }

private:
    static void Order(double& residue, f32 per, char totalizer);

    RecordsT m_records;
    f32 m_total;
    f32 m_resetTotal;
    double m_paceResidue;
    double m_mechResidue;
};
