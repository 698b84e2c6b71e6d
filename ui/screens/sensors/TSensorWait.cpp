/*
 * Shows a progress page and polls a request once per tick until it is done, has failed or has run
 * out of time, then returns the screen the policy makes of the outcome.
 */
#include "TSensorWait.h"

#include "TProgressWin.h"
#include "TSensorFsm.h"
#include "TSensorText.h"

TSensorWait::TSensorWait(const PolicyT& policy, const TString& title, u32 icon, bool accepted, u32 port)
    : TUiStateInputScreen(new TProgressWin(PROGRESS_WHEEL), nullptr, nullptr, nullptr, nullptr),
      m_policy(policy),
      m_title(title),
      m_icon(icon),
      m_accepted(accepted),
      m_countdown(policy.ticks) {
    MiscData(port);
}

TSensorWait::~TSensorWait() = default;

void TSensorWait::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // Coming back to the page must not restart a countdown that is already running.
    if (Reentering()) return;
    m_countdown = m_policy.ticks;
    auto* w = static_cast<TProgressWin*>(Window());
    TSensorText::Title(w, m_title, m_icon);
    w->Heading(TSensorText::Of(m_policy.heading), TSensorText::Of(m_policy.message));
}

TUiState* TSensorWait::TimerTick() {
    bool ok = false;
    bool end = true;
    // A request that was not accepted skips the polling and ends as failed on the first tick.
    if (m_accepted) {
        if (m_countdown > 0) --m_countdown;
        // The tick that reaches 0 no longer polls: with ticks at 3 there are polls at 2 and 1,
        // then failure.
        if (m_countdown > 0) {
            const u32 s = m_policy.poll();
            ok = s == POLL_DONE;
            end = s != POLL_BUSY;
        }
    }
    if (!end) return nullptr;
    m_countdown = m_policy.ticks;
    m_accepted = false;  // one result per request
    return m_policy.result(this, ok);
}

u32 TSensorWait::ForceQueryStatus() { return sensorFsmG.IsForceQueryInProcess(); }
