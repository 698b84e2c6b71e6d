/*
 * Sums the values of repeated calibration queries on one port. Request puts a query to the sensor
 * object. Poll then follows that query, reads its record, adds the values and makes the next
 * request itself. m_requested and m_accepted carry the run from tick to tick, and both are cleared
 * once it fails or completes.
 */
#include "TReadingAccumulator.h"

#include <memory>

#include "TSensorFsm.h"
#include "SensorScreenLinks.h"
#include "TSensor.h"
#include "TSensorText.h"
#include "TStringList.h"
#include "TextIds.h"

namespace {
constexpr u8 kStatusFailed = 0;
constexpr u8 kStatusDone = 1;
}  // namespace

TReadingAccumulator::TReadingAccumulator(const DefT& def)
    : m_def(def), m_port(SENSOR_PORT_NONE), m_wanted(1), m_taken(0), m_requested(false), m_accepted(false),
      m_sums{} {}

void TReadingAccumulator::Start(SensorPortT port, u8 wanted) {
    m_port = port;
    // Keeps the divisor in Average above zero.
    m_wanted = wanted > 0 ? wanted : 1;
    m_taken = 0;
    m_requested = false;
    m_accepted = false;
    for (f32& s : m_sums) s = 0.0f;
}

bool TReadingAccumulator::Request() {
    m_requested = true;
    // The range test comes first, so a port outside the range counts as a refusal and never
    // reaches ForceQuery.
    m_accepted = static_cast<u32>(m_port) < TSensor::kNumPorts &&
                 sensorFsmG.ForceQuery(m_port, MEASURE_CALIBRATION) != 0;
    return m_accepted;
}

TReadingAccumulator::StepT TReadingAccumulator::Fail() {
    m_requested = false;
    m_accepted = false;
    return STEP_FAILED;
}

TReadingAccumulator::StepT TReadingAccumulator::Poll() {
    if (!m_requested) return Fail();
    if (!m_accepted) {
        // Only a later reading is asked for again; the first refusal ends it.
        if (!m_def.retry || m_taken == 0) return Fail();
        return Request() ? STEP_NEXT : STEP_BUSY;
    }
    const u8 status = static_cast<u8>(sensorFsmG.IsForceQueryInProcess());
    if (status == kStatusFailed) return Fail();
    if (status != kStatusDone) return STEP_BUSY;
    // A sensor unplugged or identifying again leaves no record of this size.
    if (TSensor::GetSensorType(m_port) != m_def.type) return Fail();
    std::unique_ptr<u8[]> rec(new u8[m_def.recordSize]());
    // With retry the flags stay as they are, so the next tick looks for the same record without a
    // new query.
    if (!sensorRecordsLinkG->GetLastSensorInfo(m_port, rec.get(), m_def.recordSize)) {
        return m_def.retry ? STEP_BUSY : Fail();
    }
    f32 values[kMaxValues] = {};
    if (!m_def.take(rec.get(), values)) return Fail();
    const u32 n = m_def.count < kMaxValues ? m_def.count : kMaxValues;
    for (u32 i = 0; i < n; ++i) m_sums[i] += values[i];
    ++m_taken;
    if (m_taken >= m_wanted) {
        m_requested = false;
        m_accepted = false;
        return STEP_DONE;
    }
    if (Request()) return STEP_NEXT;
    // The reading just added stays counted; with retry, Poll repeats only the request at the next
    // tick.
    return m_def.retry ? STEP_BUSY : Fail();
}

// Divides by the wanted count, not the taken one: with 2 of 4 readings summing to 10 it gives 2.5,
// so use it only after STEP_DONE.
f32 TReadingAccumulator::Average(u32 i) const { return Sum(i) / static_cast<f32>(m_wanted); }

TString TReadingAccumulator::Progress() const {
    TStringList args;
    // With 3 wanted, 0 taken shows 1 and 2 taken shows 3; the cap keeps it at 3 after the last.
    const u32 shown = m_taken < m_wanted ? m_taken + 1U : m_wanted;
    args.Add(new TString(static_cast<unsigned long>(shown), 0UL));
    args.Add(new TString(static_cast<unsigned long>(m_wanted), 0UL));
    TString s = TSensorText::Of(kTextProgress);
    s.Replace(args);
    return s;
}
