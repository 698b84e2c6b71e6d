/*
 * Runs one series of readings behind a progress page. DataAcquire arms the countdown and makes
 * sure a request is out, then TimerTick polls the accumulator and turns its step into progress,
 * waiting or the end. End passes the outcome to the result function and returns the page that
 * function made.
 */
#include "TReadingWait.h"

#include "TProgressWin.h"
#include "TReadingAccumulator.h"
#include "TSensorText.h"
#include "TWizardHome.h"

TReadingWait::TReadingWait(const DefT& def, TReadingAccumulator& readings, const TString& title, u32 icon)
    : TUiState(new TProgressWin(PROGRESS_WHEEL)),
      m_def(def),
      m_readings(readings),
      m_countdown(kReadingTicks),
      m_ended(false) {
    TSensorText::Title(Window(), title, icon);
    CanHome(0);
}

TReadingWait::~TReadingWait() = default;

void TReadingWait::ShowProgress() {
    TString text = m_readings.Progress();
    static_cast<TProgressWin*>(Window())->DoStep(text);
}

void TReadingWait::DataAcquire() {
    auto* w = static_cast<TProgressWin*>(Window());
    w->Heading(TSensorText::Of(m_def.heading), TSensorText::Of(m_def.message));
    m_countdown = kReadingTicks;
    m_ended = false;
    CanHome(0);
    if (!m_readings.Requested()) m_readings.Request();
    ShowProgress();
}

TUiState* TReadingWait::End(bool ok) {
    // Set before the result function runs; from here TimerTick returns at once, so the result is
    // made once per run.
    m_ended = true;
    m_countdown = kReadingTicks;
    CanHome(1);
    TUiState* next = m_def.result(*this, ok);
    if (next != nullptr) TWizardHome::CopyTitle(this, next);
    return next;
}

TUiState* TReadingWait::TimerTick() {
    if (m_ended) return nullptr;
    switch (m_readings.Poll()) {
        case TReadingAccumulator::STEP_BUSY:
            // Starting from 200, the 200th busy tick in a row brings this to 0 and fails the run;
            // each STEP_NEXT starts the count afresh.
            if (m_countdown > 0) --m_countdown;
            return m_countdown == 0 ? End(false) : nullptr;
        case TReadingAccumulator::STEP_NEXT:
            m_countdown = kReadingTicks;
            ShowProgress();
            return nullptr;
        case TReadingAccumulator::STEP_DONE: return End(true);
        case TReadingAccumulator::STEP_FAILED: break;
    }
    return End(false);
}
