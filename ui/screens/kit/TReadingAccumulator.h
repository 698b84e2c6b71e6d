#pragma once
#include "TDataDef.h"
#include "TString.h"
#include "Types.h"

// The readings of a calibration wizard: n calibration queries of one port
// in a row, the values each record gives summed, then averaged. The wizard
// keeps one accumulator for its run; TReadingWait drives it on the UI tick.
//
//   Start(port, n)  clears the sums and the count (every new run, Retry too)
//   Request()       asks the sensor object for the next reading
//   Poll()          once a tick: busy, failed, the next reading asked, done
//   Average(i)      sum i / n once done
//
// A reading fails (the wizard's failure page) when the sensor object
// refuses the first request or reports the query failed, when the port no
// longer holds the family's sensor (unplugged, identifying again), or when
// the family's take function refuses the record (no echo). A refused later
// request or a record not yet there fails too, unless the family retries
// them at the next tick.
class TReadingAccumulator {
public:
    static constexpr u32 kMaxValues = 6;
    enum StepT : u8 {
        STEP_BUSY,    // nothing new this tick
        STEP_FAILED,  // the run is over without a result
        STEP_NEXT,    // a reading was added (or a retried request taken): the progress moves on
        STEP_DONE,    // all readings in: the averages are ready
    };
    // Writes the record's values into values[0..count); false
    // refuses the reading.
    typedef bool (*TakeFuncT)(const u8* record, f32* values);
    struct DefT {
        SensorTypeT type;  // the family's detected type
        u16 recordSize;
        u8 count;  // values per record, at most kMaxValues
        TakeFuncT take;
        bool retry;  // a refused later request or a missing record is tried again next tick
    };

    explicit TReadingAccumulator(const DefT& def);

    void Start(SensorPortT port, u8 wanted);
    // False when the sensor object refused it.
    bool Request();
    StepT Poll();

    SensorPortT Port() const { return m_port; }
    u8 Wanted() const { return m_wanted; }
    u8 Taken() const { return m_taken; }
    // A request was made for the reading under way.
    bool Requested() const { return m_requested; }
    f32 Sum(u32 i) const { return i < kMaxValues ? m_sums[i] : 0.0f; }
    f32 Average(u32 i) const;
    // Text 425 "Measurement {0:9} of {1:9}" for the reading under way.
    TString Progress() const;

private:
    StepT Fail();

    const DefT& m_def;
    SensorPortT m_port;
    u8 m_wanted;
    u8 m_taken;
    bool m_requested;
    bool m_accepted;
    f32 m_sums[kMaxValues];
};
