#pragma once
#include "TString.h"
#include "TStringList.h"
#include "TUiStateInputScreen.h"

// The summary at the end of a calibration: heading 423 "Calibration
// Complete" in the success style or 100 "Calibration Failed" in the failure
// style, the title 25 "Summary", then label/value lines ("Label:" and
// "12.34 in"), prompts Retry / Finish unless set otherwise. Its home level
// is the wizard's: Retry (left) goes back that many steps. Finish (right)
// runs the commit, which usually queues the verify question.
//   auto* s = new TCalibSummary(true, &FinishCommit);
//   s->Line(432, TCalibSummary::Value(actual, 2, unit));
//   TWizardHome::Follow(step, s, 4);
class TCalibSummary : public TUiStateInputScreen {
public:

    TCalibSummary(bool success, UiStateFuncT commit);
    ~TCalibSummary() override;

    void DataAcquire() override;

    // A line: the label text with ":" and the value.
    void Line(u32 label, const TString& value);
    // Prompt text ids; 0 hides the prompt.
    void Prompts(u32 left, u32 right);
    // A value with places decimals, a blank and the unit (none when empty);
    // "---" when it is not a finite number.
    static TString Value(f64 v, u32 places, const TString& unit);

private:
    bool m_success;
    TStringList m_lines;
    u32 m_left;
    u32 m_right;
};
