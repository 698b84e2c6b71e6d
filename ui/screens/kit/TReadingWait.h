#pragma once
#include "TString.h"
#include "TUiState.h"

class TReadingAccumulator;

// The measurement step of a calibration wizard: a progress page that may
// not be left while its readings run. It asks for the first reading when
// shown (unless the wizard already asked), polls the accumulator on each
// UI tick and shows "Measurement n of m". When the run ends, done or
// failed, the page may be left again and the wizard's result function
// makes the next step, which gets this page's title and left icon and is
// pushed on top (its home level is the result function's to set).
//
// Each reading has a countdown (set when it is asked for): a sensor object
// that never ends a query it took leads to the failure, not to a display
// that no key can leave.
class TReadingWait : public TUiState {
public:
    static constexpr u16 kReadingTicks = 200;

    struct DefT {
        u32 heading;  // text ids of the progress heading and message
        u32 message;
        // ok: the averages are ready; else the run failed.
        TUiState* (*result)(TReadingWait& wait, bool ok);
    };

    TReadingWait(const DefT& def, TReadingAccumulator& readings, const TString& title, u32 icon);
    ~TReadingWait() override;

    void DataAcquire() override;
    TUiState* TimerTick() override;

    TReadingAccumulator& Readings() const { return m_readings; }
    u16 Countdown() const { return m_countdown; }

private:
    void ShowProgress();
    TUiState* End(bool ok);

    const DefT& m_def;
    TReadingAccumulator& m_readings;
    u16 m_countdown;
    bool m_ended;
};
