#pragma once
#include "TString.h"
#include "TUiStateInputScreen.h"

// A wait for the sensor object: a progress page that polls on each UI tick
// until the request ends, fails or its countdown runs out, then shows what
// the wait's result function makes of it (pushed on top). The countdown is
// set when the wait is shown, so one left by Menu or Status leaves no
// partial count behind.
class TSensorWait : public TUiStateInputScreen {
public:
    enum PollT : u32 { POLL_FAILED = 0, POLL_DONE = 1, POLL_BUSY = 2 };
    struct PolicyT {
        u32 heading;  // text ids of the progress heading and message
        u32 message;
        u16 ticks;  // the countdown
        u32 (*poll)();
        // The next screen for the outcome; wait gives the title and port.
        TUiState* (*result)(TSensorWait* wait, bool ok);
    };

    // accepted: whether the sensor object took the request.
    TSensorWait(const PolicyT& policy, const TString& title, u32 icon, bool accepted, u32 port);
    ~TSensorWait() override;

    TUiState* TimerTick() override;
    void DataAcquire() override;

    const TString& Title() const { return m_title; }
    u32 Icon() const { return m_icon; }
    u32 Port() const { return MiscData(); }
    u16 Countdown() const { return m_countdown; }

    // The sensor object's forced-query status word.
    static u32 ForceQueryStatus();

private:
    const PolicyT& m_policy;
    TString m_title;
    u32 m_icon;
    bool m_accepted;
    u16 m_countdown;
};
